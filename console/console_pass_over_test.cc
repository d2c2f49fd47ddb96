// Passing over cells that already show the text: the cursor moves as the
// write would have moved it, no cell changes, the break key comes first.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/console_test_fixture.h"
#include "platform/screen_grid.h"
#include "runctl/run_error.h"
#include "runctl/run_error_test_support.h"

namespace dorvane::console {
namespace {

// Cells and cursor are read from the console's own grid, so no test has to wait for a frame to
// reach the display. rowCells copies a whole row, characters and colours together, and a copy
// taken before passOverCells is compared with one taken after it. Calls that are refused or broken
// off must leave the cursor where it stood.
std::vector<platform::Cell> rowCells(const Console& console, int row) {
  std::vector<platform::Cell> cells;
  for (int column = 1; column <= platform::kScreenColumns; ++column) cells.push_back(console.grid().at(row, column));
  return cells;
}

TEST_F(ConsoleTest, PassingOverLeavesTheCellsAndMovesTheCursorAsTheTextWould) {
  console_.moveCursor(5, 1);
  console_.writeText("Record 5  NAME");
  console_.returnToLineStart();
  const std::vector<platform::Cell> before = rowCells(console_, 5);
  // A repaint would show here: rewritten cells would turn from 0x07 to 0x1E even with the same
  // characters.
  console_.setColours(14, 1);  // only cells written afterwards take it
  console_.passOverCells(6);
  EXPECT_EQ(rowCells(console_, 5), before);
  EXPECT_EQ(console_.cursorRow(), 5);
  EXPECT_EQ(console_.cursorColumn(), 7);
  console_.writeText("#");
  EXPECT_EQ(console_.grid().at(5, 7), (platform::Cell{'#', 0x1E}));
  EXPECT_EQ(console_.grid().at(5, 6), (platform::Cell{'d', 0x07}));
}

TEST_F(ConsoleTest, PassingOverMustEndBeforeColumnEighty) {
  struct Case {
    int column, count;
    int cursorAfter;  // 0: refused with code 5, cursor unchanged
  };
  // Column plus count may reach 80 but not pass it: 74 + 6 = 80 is accepted, 75 + 6 = 81 is
  // refused. A count of 0 is valid and moves nothing; a negative one is refused.
  static const Case kCases[] = {
      {1, 0, 1}, {1, 79, 80}, {1, 80, 0}, {74, 6, 80}, {75, 6, 0}, {80, 1, 0}, {5, -1, 0},
  };
  for (const Case& c : kCases) {
    console_.moveCursor(3, c.column);
    const std::string where = "column " + std::to_string(c.column) + ", count " + std::to_string(c.count);
    if (c.cursorAfter == 0) {
      EXPECT_EQ(raisedCode([&] { console_.passOverCells(c.count); }), 5) << where;
      EXPECT_EQ(console_.cursorColumn(), c.column) << where;
    } else {
      console_.passOverCells(c.count);
      EXPECT_EQ(console_.cursorColumn(), c.cursorAfter) << where;
    }
    EXPECT_EQ(console_.cursorRow(), 3) << where;
  }
}

TEST_F(ConsoleTest, PassingOverFromAPendingWrapIsRefused) {
  console_.moveCursor(kBottom, 1);
  // Filling the bottom row leaves the cursor at column 0, the mark of a scroll that waits for the
  // next output.
  console_.writeText(std::string(80, 'a'));
  ASSERT_EQ(console_.cursorColumn(), 0);
  const std::vector<platform::Cell> before = rowCells(console_, kBottom);
  EXPECT_THROW(console_.passOverCells(1), RunError);
  EXPECT_EQ(console_.cursorColumn(), 0) << "the scroll still waits";
  EXPECT_EQ(rowCells(console_, kBottom), before);
}

TEST_F(ConsoleTest, PassingOverActsOnTheBreakKeyFirst) {
  console_.writeText("ab");
  console_.moveCursor(1, 1);
  // Pressed only after the set-up, so that passOverCells is the first call to meet the break.
  keyboard_.pressBreak();
  EXPECT_THROW(console_.passOverCells(2), RunEnded);
  EXPECT_EQ(endRunCalls_, 1);
  EXPECT_FALSE(keyboard_.breakPending());
  EXPECT_EQ(console_.cursorColumn(), 1) << "the cursor stays where the break found it";
}

}  // namespace
}  // namespace dorvane::console

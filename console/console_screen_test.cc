// The screen rules: fit, wrap, pending wrap, scrolling, colours, the banner.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/console_test_fixture.h"
#include "console/number_format.h"
#include "platform/display.h"
#include "platform/testing/allocation_faults.h"
#include "runtypes/memory_check.h"
#include "runtypes/run_error.h"
#include "runtypes/run_error_test_support.h"

namespace dorvane::console {
namespace {

struct PlacementCase {
  int row, column, length;      // cursor before, text length
  int firstRow, firstColumn;    // where the text starts
  int cursorRow, cursorColumn;  // cursor after
};

TEST_F(ConsoleTest, FitAndWrapRule) {
  static const PlacementCase kCases[] = {
      {5, 61, 20, 5, 61, 6, 1},                                 // fits exactly, ends in column 80
      {5, 70, 20, 6, 1, 6, 21},                                 // does not fit: starts on the next row
      {5, 70, 100, 5, 70, 7, 10},                               // longer than a row: written from the cursor, wraps
      {5, 1, 80, 5, 1, 6, 1},                                   // a whole row
      {5, 80, 1, 5, 80, 6, 1},    {24, 70, 20, 25, 1, 25, 21},  // fit rule's new line onto the bottom row
  };
  for (const PlacementCase& c : kCases) {
    console_.clearScreen();
    console_.moveCursor(c.row, c.column);
    console_.writeText(std::string(static_cast<std::size_t>(c.length), 'x'));
    const std::string where =
        " at " + std::to_string(c.row) + "," + std::to_string(c.column) + " length " + std::to_string(c.length);
    EXPECT_EQ(shown().cellAt(c.firstRow, c.firstColumn).character, 'x') << where;
    if (c.firstColumn > 1) {
      EXPECT_EQ(shown().cellAt(c.firstRow, c.firstColumn - 1).character, ' ') << where;
    }
    EXPECT_EQ(console_.cursorRow(), c.cursorRow) << where;
    EXPECT_EQ(console_.cursorColumn(), c.cursorColumn) << where;
    EXPECT_EQ(shown().cursorRow(), c.cursorRow) << where;
    EXPECT_EQ(shown().cursorColumn(), c.cursorColumn) << where;
  }
}

TEST_F(ConsoleTest, LongTextOnTheBottomRowScrollsAsItGoes) {
  console_.moveCursor(kBottom, 1);
  console_.writeText(std::string(90, 'x'));
  EXPECT_EQ(shownRow(kBottom - 1), std::string(80, 'x'));
  EXPECT_EQ(shownRow(kBottom), std::string(10, 'x'));
  EXPECT_EQ(console_.cursorRow(), kBottom);
  EXPECT_EQ(console_.cursorColumn(), 11);
}

// "above" on the row over the bottom one, and the bottom row written full:
// the new line that comes after it waits for the next output.
void leaveAWrapPending(Console& console, int bottom) {
  console.moveCursor(bottom - 1, 1);
  console.writeText("above");
  console.moveCursor(bottom, 1);
  console.writeText(std::string(80, 'a'));
}

class PendingWrapTest : public ConsoleTest {
 protected:
  void SetUp() override { leaveAWrapPending(console_, kBottom); }
};

TEST_F(PendingWrapTest, FullBottomRowWaitsForTheNextOutput) {
  EXPECT_EQ(shownRow(kBottom - 1), "above");
  EXPECT_EQ(shownRow(kBottom), std::string(80, 'a'));
  EXPECT_EQ(console_.cursorRow(), kBottom);
  EXPECT_EQ(console_.cursorColumn(), 0);
  EXPECT_EQ(shown().cursorRow(), kBottom);  // visible cursor in column 1
  EXPECT_EQ(shown().cursorColumn(), 1);
}

TEST_F(PendingWrapTest, NextTextScrollsFirst) {
  console_.writeText(std::string(20, 'b'));  // fits: no further new line
  EXPECT_EQ(shownRow(kBottom - 2), "above");
  EXPECT_EQ(shownRow(kBottom - 1), std::string(80, 'a'));
  EXPECT_EQ(shownRow(kBottom), std::string(20, 'b'));
  EXPECT_EQ(console_.cursorColumn(), 21);
}

TEST_F(PendingWrapTest, NextNumberScrollsFirst) {
  console_.writeNumber(std::int64_t{5});
  EXPECT_EQ(shownRow(kBottom - 1), std::string(80, 'a'));
  EXPECT_EQ(shownRow(kBottom), " 5");
}

TEST_F(PendingWrapTest, NewLineScrollsTwice) {
  console_.newLine();
  EXPECT_EQ(shownRow(kBottom - 3), "above");
  EXPECT_EQ(shownRow(kBottom - 2), std::string(80, 'a'));
  EXPECT_EQ(shownRow(kBottom - 1), "");
  EXPECT_EQ(shownRow(kBottom), "");
  EXPECT_EQ(console_.cursorRow(), kBottom);
  EXPECT_EQ(console_.cursorColumn(), 1);
}

TEST_F(PendingWrapTest, MoveCursorCancelsTheScroll) {
  console_.returnToLineStart();
  console_.writeText("b");
  EXPECT_EQ(shownRow(kBottom - 1), "above");
  EXPECT_EQ(shownRow(kBottom), "b" + std::string(79, 'a'));
}

TEST_F(PendingWrapTest, FailedMoveKeepsTheMark) {
  EXPECT_EQ(raisedCode([&] { console_.moveCursor(kBottom + 1, 1); }), codes::kBadArgument);
  EXPECT_EQ(console_.cursorColumn(), 0);
}

TEST_F(PendingWrapTest, ClearScreenDropsTheMark) {
  console_.clearScreen();
  console_.writeText("b");
  EXPECT_EQ(shown().screenText(), "b\n");
}

TEST_F(ConsoleTest, NewLineMovesDownAndScrollsAtTheBottom) {
  console_.writeText("top");
  console_.newLine();
  EXPECT_EQ(console_.cursorRow(), 2);
  EXPECT_EQ(console_.cursorColumn(), 1);

  console_.moveCursor(kBottom, 40);
  console_.writeText("bottom");
  console_.newLine();
  EXPECT_EQ(console_.cursorRow(), kBottom);
  EXPECT_EQ(console_.cursorColumn(), 1);
  EXPECT_EQ(shownRow(1), "");  // "top" scrolled off
  EXPECT_EQ(shownRow(kBottom - 1), std::string(39, ' ') + "bottom");
}

// No cursor move, no update, and the next text goes where it would have
// gone: on the same row, or after the pending scroll.
TEST_F(ConsoleTest, EmptyTextChangesNothing) {
  const struct {
    const char* name;
    void (*place)(Console&);
    int row, column;        // the cursor, before and after
    std::string rowAfterB;  // the cursor's row once "b" follows
  } kCases[] = {
      {"in a row", [](Console& c) { c.moveCursor(3, 7); }, 3, 7, std::string(6, ' ') + "b"},
      {"pending wrap", [](Console& c) { leaveAWrapPending(c, kBottom); }, kBottom, 0, "b"},
  };
  for (const auto& c : kCases) {
    console_.clearScreen();
    c.place(console_);
    const int updates = display_.updateCount();
    console_.writeText("");
    EXPECT_EQ(console_.cursorRow(), c.row) << c.name;
    EXPECT_EQ(console_.cursorColumn(), c.column) << c.name;
    EXPECT_EQ(display_.updateCount(), updates) << c.name;
    console_.writeText("b");
    EXPECT_EQ(shownRow(c.row), c.rowAfterB) << c.name;
  }
}

TEST_F(ConsoleTest, EveryByteFillsOneCell) {
  console_.moveCursor(2, 1);
  const std::string text("a\0\r\n\tb\x1b\x07\xff", 9);
  console_.writeText(text);
  EXPECT_EQ(shown().rowText(2).substr(0, 9), text);
  EXPECT_EQ(console_.cursorRow(), 2);
  EXPECT_EQ(console_.cursorColumn(), 10);
  EXPECT_EQ(shown().screenText(), "\na \r\n\tb\x1b\x07\xff\n");  // NUL shown as a blank
}

TEST_F(ConsoleTest, ShorterTextLeavesTheEndOfTheLonger) {
  console_.writeText("Reading LONGNAME.BBS:");
  console_.returnToLineStart();
  console_.writeText("Record");
  console_.writeNumber(std::int64_t{5});
  EXPECT_EQ(shownRow(1), "Record 5 ONGNAME.BBS:");
  EXPECT_EQ(console_.cursorColumn(), 10);
}

TEST_F(ConsoleTest, ScrollingBringsBlankRowsInTheCurrentColours) {
  console_.writeText("gone");
  console_.moveCursor(2, 1);
  console_.writeText("kept");
  console_.setColours(14, 1);
  console_.moveCursor(kBottom, 1);
  console_.newLine();
  EXPECT_EQ(shownRow(1), "kept");
  EXPECT_EQ(shown().attributeAt(1, 1), 0x07);  // moved cells keep their colours
  for (const int column : {1, 80}) {
    EXPECT_EQ(shown().cellAt(kBottom, column), (platform::Cell{0x20, 0x1E})) << column;
  }
}

TEST_F(ConsoleTest, ClearScreenUsesTheCurrentColours) {
  console_.moveCursor(10, 10);
  console_.writeText("x");
  console_.setColours(0, 3);
  console_.clearScreen();
  EXPECT_EQ(console_.cursorRow(), 1);
  EXPECT_EQ(console_.cursorColumn(), 1);
  EXPECT_EQ(shown().screenText(), "");
  EXPECT_EQ(shown().cellAt(10, 10), (platform::Cell{0x20, 0x30}));
  EXPECT_EQ(shown().cellAt(kBottom, 80), (platform::Cell{0x20, 0x30}));
}

struct ColourCase {
  int foreground, background;
  std::uint8_t attribute;
};

TEST_F(ConsoleTest, ColourAttributes) {
  static const ColourCase kCases[] = {
      {7, 0, 0x07},  {0, 3, 0x30}, {15, 4, 0x4F},  {16, 0, 0x80},  // 16-31: blinking
      {31, 7, 0xFF}, {7, 8, 0x07}, {14, 15, 0x7E},                 // 8-15 act as 0-7
      {20, 9, 0x94},
  };
  for (const ColourCase& c : kCases) {
    console_.setColours(c.foreground, c.background);
    EXPECT_EQ(console_.attribute(), c.attribute) << c.foreground << " on " << c.background;
  }
}

TEST_F(ConsoleTest, ColoursApplyOnlyToLaterCells) {
  console_.writeText("a");
  console_.setColours(15, 4);
  console_.writeText("b");
  EXPECT_EQ(shown().attributeAt(1, 1), 0x07);
  EXPECT_EQ(shown().attributeAt(1, 2), 0x4F);
  EXPECT_EQ(shown().attributeAt(1, 3), 0x07);
}

TEST_F(ConsoleTest, ArgumentsOutOfRangeRaiseCodeFive) {
  console_.setColours(2, 1);
  for (const std::pair<int, int>& colours : std::vector<std::pair<int, int>>{{32, 0}, {0, 16}, {-1, 0}, {0, -1}}) {
    EXPECT_EQ(raisedCode([&] { console_.setColours(colours.first, colours.second); }), codes::kBadArgument)
        << colours.first << " on " << colours.second;
  }
  EXPECT_EQ(console_.attribute(), 0x12);

  console_.moveCursor(4, 9);
  for (const std::pair<int, int>& place : std::vector<std::pair<int, int>>{{0, 1}, {kBottom + 1, 1}, {1, 0}, {1, 81}}) {
    EXPECT_EQ(raisedCode([&] { console_.moveCursor(place.first, place.second); }), codes::kBadArgument)
        << place.first << "," << place.second;
  }
  EXPECT_EQ(console_.cursorRow(), 4);
  EXPECT_EQ(console_.cursorColumn(), 9);
  console_.moveCursor(kBottom, 80);  // the last cell is in range

  EXPECT_EQ(raisedCode([&] { (void)console_.blanks(-1); }), codes::kBadArgument);
}

TEST_F(ConsoleTest, Blanks) {
  EXPECT_EQ(console_.blanks(0), "");
  EXPECT_EQ(console_.blanks(3), "   ");
  EXPECT_EQ(console_.blanks(kMaxTextLength).size(), 32750u);
  EXPECT_EQ(raisedCode([&] { (void)console_.blanks(kMaxTextLength + 1); }), codes::kTextTooLong);
  platform::ScopedAllocationFaults failure(MemoryPoint::kConsoleText, 1, platform::AllocationFaults::kEveryCall);
  EXPECT_EQ(raisedCode([&] { (void)console_.blanks(3); }), codes::kOutOfMemory);
}

TEST_F(ConsoleTest, UnwritableNumberRaisesCodeSixAndWritesNothing) {
  console_.writeText("x");
  EXPECT_EQ(raisedCode([&] { console_.writeNumber(std::numeric_limits<float>::quiet_NaN()); }), codes::kBadNumber);
  EXPECT_EQ(shown().screenText(), "x\n");
  EXPECT_EQ(console_.cursorColumn(), 2);
}

TEST_F(ConsoleTest, NumberIsOneItemForTheFitRule) {
  console_.moveCursor(1, 77);
  console_.writeNumber(12345.0f);  // " 12345 " needs 7 columns
  EXPECT_EQ(shownRow(2), " 12345");
  EXPECT_EQ(console_.cursorColumn(), 8);
}

TEST_F(ConsoleTest, Banner) {
  console_.clearScreen();
  console_.drawBanner("0.1");
  const std::string title = " DORVANE 0.1   USERLOG.BBS Merging Utility";
  EXPECT_EQ(shown().rowText(1), title + std::string(80 - title.size(), ' '));
  for (int column = 1; column <= 80; ++column) {
    const std::uint8_t expected = column <= 13 ? 0x4F : 0x30;
    EXPECT_EQ(shown().attributeAt(1, column), expected) << "column " << column;
  }
  EXPECT_EQ(shown().rowText(2), std::string(80, ' '));
  EXPECT_EQ(shown().attributeAt(2, 1), 0x07);
  EXPECT_EQ(console_.cursorRow(), 3);
  EXPECT_EQ(console_.cursorColumn(), 1);
  EXPECT_EQ(console_.attribute(), 0x07);
  EXPECT_EQ(shown().screenText(), title + "\n");
}

// Records which rows each update hands over.
class RowSpyDisplay final : public platform::Display {
 public:
  [[nodiscard]] int rows() const override { return 25; }
  void update(platform::ScreenGrid& grid) override {
    changed.emplace_back(grid.firstChanged(), grid.lastChanged());
    grid.clearChanged();
  }
  void flush(platform::ScreenGrid& grid) override { grid.clearChanged(); }
  void finish(platform::ScreenGrid& grid) noexcept override { grid.clearChanged(); }
  std::vector<std::pair<int, int>> changed;
};

TEST(ConsoleUpdateTest, ProgressLineMarksOnlyItsRowAndIsHandedOverOnceAtThePoll) {
  RowSpyDisplay display;
  platform::FakeKeyboard keyboard;
  Console console(display, keyboard, [] {});
  console.moveCursor(7, 1);
  (void)console.pollKey();  // the first frame takes the whole screen
  display.changed.clear();

  console.writeText("Record");
  console.writeNumber(std::int64_t{123});
  console.writeText(" ");
  console.writeText(std::string(20, 'n'));
  console.returnToLineStart();
  (void)console.pollKey();

  const std::vector<std::pair<int, int>> expected = {{7, 7}};
  EXPECT_EQ(display.changed, expected);
}

// Replays the progress rows of a run through the console, record by record,
// against the row built from the plain number format and a plain copy of
// each item: numbers carried on across every change of width, a second pass
// that starts again at 1, and a row that other text touched in between.
TEST(ProgressRowReplayTest, EveryRowIsTheOneThePlainWritesMake) {
  platform::FakeDisplay display(25);
  platform::FakeKeyboard keyboard;
  Console console(display, keyboard, [] { throw RunEnded{0}; });
  constexpr int kRow = 5;
  console.moveCursor(kRow, 1);
  std::string expected(platform::kScreenColumns, ' ');

  const auto put = [&](std::size_t& column, std::string_view item) {
    expected.replace(column, item.size(), item);
    column += item.size();
  };
  const auto copyRecord = [&](std::int64_t record, const std::string& field) {
    SCOPED_TRACE(testing::Message() << "record " << record);
    console.writeText("Record");
    console.writeNumber(record);
    console.writeText(" ");
    console.writeText(field);
    console.returnToLineStart();
    ASSERT_TRUE(console.pollKey().none());

    std::size_t column = 0;
    put(column, "Record");
    put(column, formatNumberText(record).view());
    put(column, " ");
    put(column, field);
    ASSERT_EQ(display.rowText(kRow), expected);
    for (int c = 1; c <= static_cast<int>(column); ++c) ASSERT_EQ(display.attributeAt(kRow, c), 0x07) << c;
    ASSERT_EQ(display.cursorRow(), kRow);
    ASSERT_EQ(display.cursorColumn(), 1);
  };
  const auto fieldOf = [](std::int64_t record) {
    std::string field = "USER " + std::to_string(record * 7919 % 7000);
    field.push_back('\0');
    field.resize(20, ' ');
    return field;
  };

  for (std::int64_t record = 1; record <= 1105; ++record) copyRecord(record, fieldOf(record));
  for (std::int64_t record = 1; record <= 12; ++record) copyRecord(record, fieldOf(record));  // the second pass
  console.writeText("999999");  // something else on the row
  expected.replace(0, 6, "999999");
  console.returnToLineStart();
  for (std::int64_t record = 13; record <= 15; ++record) copyRecord(record, fieldOf(record));
  for (std::int64_t record = 999'998; record <= 1'000'001; ++record) copyRecord(record, fieldOf(record));
}

// The progress row's own calls against the plain writes they stand for, on
// two consoles side by side, compared cell by cell after every record: runs
// of numbers across changes of width, a second pass, other text on the row,
// a scroll, a colour change, a field that fails once after the blank (its
// restart writes the blank again), empty fields, one of them at the
// pending wrap behind the bottom row's last cell, and numbers past the
// last one written digit for digit.
TEST(ProgressRowReplayTest, TheRowCallsLeaveTheCellsOfThePlainWrites) {
  platform::FakeDisplay fastDisplay(6);
  platform::FakeDisplay plainDisplay(6);
  platform::FakeKeyboard fastKeys;
  platform::FakeKeyboard plainKeys;
  Console fast(fastDisplay, fastKeys, [] { throw RunEnded{0}; });
  Console plain(plainDisplay, plainKeys, [] { throw RunEnded{0}; });

  const auto both = [&](auto&& action) {
    action(fast);
    action(plain);
  };
  const auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    (void)fast.pollKey();
    (void)plain.pollKey();
    for (int row = 1; row <= 6; ++row) {
      for (int column = 1; column <= platform::kScreenColumns; ++column) {
        ASSERT_EQ(fastDisplay.cellAt(row, column), plainDisplay.cellAt(row, column)) << row << "/" << column;
      }
    }
    ASSERT_EQ(fast.cursorRow(), plain.cursorRow());
    ASSERT_EQ(fast.cursorColumn(), plain.cursorColumn());
  };
  int failuresLeft = 0;
  std::size_t fieldWidth = 20;
  std::function<void(Console&)> between;  // done to both between a number and its field
  const auto copyRecord = [&](std::int64_t record) {
    SCOPED_TRACE(testing::Message() << "record " << record);
    std::string field = "NAME " + std::to_string(record * 37 % 1000);
    field.push_back('\0');
    field.resize(fieldWidth, 'x');
    const auto makeField = [&]() -> std::string_view {
      if (failuresLeft > 0) {
        --failuresLeft;
        throw RunError(codes::kOutOfMemory);
      }
      return field;
    };
    const auto makeFieldInto = [&](char* destination) {
      const std::string_view made = makeField();
      std::copy(made.begin(), made.end(), destination);
    };
    // The field's width is fixed where the row is written.
    const auto writeFastField = [&] {
      switch (fieldWidth) {
        case 0:
          return fast.writeNameField<0>(makeFieldInto);
        case 20:
          return fast.writeNameField<20>(makeFieldInto);
        case 75:
          return fast.writeNameField<75>(makeFieldInto);
        case 150:
          return fast.writeNameField<150>(makeFieldInto);
        default:
          FAIL() << "no field of width " << fieldWidth;
      }
    };
    fast.writeRecordNumber(record);
    plain.writeText("Record");
    plain.writeNumber(record);
    if (between) both(between);
    for (int attempt = 0;; ++attempt) {  // the step's restarts, as the error trap makes them
      const int failuresBefore = failuresLeft;
      try {
        writeFastField();
      } catch (const RunError&) {
      }
      failuresLeft = failuresBefore;
      try {
        plain.writeText(" ");
        plain.writeText(makeField());
        break;
      } catch (const RunError&) {
      }
    }
    both([](Console& console) { console.returnToLineStart(); });
    same("after the record");
  };

  both([](Console& console) { console.moveCursor(3, 1); });
  for (std::int64_t record = 1; record <= 1003; ++record) copyRecord(record);
  for (std::int64_t record = 1; record <= 3; ++record) copyRecord(record);  // the second pass
  both([](Console& console) {
    console.writeText("12345");
    console.returnToLineStart();
  });
  copyRecord(4);
  copyRecord(5);
  failuresLeft = 1;
  copyRecord(6);
  copyRecord(7);
  both([](Console& console) { console.setColours(14, 1); });
  copyRecord(8);
  copyRecord(9);
  both([](Console& console) {
    console.moveCursor(6, 1);
    console.newLine();
  });  // a scroll
  copyRecord(10);
  copyRecord(11);
  both([](Console& console) { console.newLine(); });  // the row itself scrolls away
  copyRecord(12);
  copyRecord(13);
  both([](Console& console) {
    console.clearScreen();
    console.moveCursor(6, 1);
  });
  copyRecord(14);
  both([](Console& console) { console.moveCursor(6, 60); });  // not from the row's start
  copyRecord(15);
  both([](Console& console) { console.moveCursor(6, 1); });
  copyRecord(16);
  copyRecord(17);
  fieldWidth = 75;  // does not fit behind the number: a new row, a scroll
  copyRecord(18);
  copyRecord(19);
  fieldWidth = 150;  // wraps
  copyRecord(20);
  copyRecord(21);
  fieldWidth = 20;
  copyRecord(22);
  copyRecord(23);
  // Between a number and its field: a colour change, a frame that takes the
  // grid's changes, a move to another row at the same column.
  for (const auto& action : std::vector<std::function<void(Console&)>>{
           [](Console& console) { console.setColours(12, 0); },
           [](Console& console) { console.waitForKey(); },
           [](Console& console) { console.moveCursor(console.cursorRow() - 1, console.cursorColumn()); },
       }) {
    copyRecord(100);
    copyRecord(101);
    between = action;
    copyRecord(102);
    between = nullptr;
    copyRecord(103);
  }
  fieldWidth = 0;  // an empty field behind the blank
  copyRecord(24);
  copyRecord(25);
  both([](Console& console) { console.moveCursor(6, 70); });  // the blank ends the bottom row: a pending wrap
  copyRecord(26);
  copyRecord(27);
  both([](Console& console) { console.moveCursor(2, 1); });
  // The last number written digit for digit, and those in E form behind it.
  for (std::int64_t record = 999'999'999'999'998; record <= 1'000'000'000'000'002; ++record) copyRecord(record);
}

// A display that keeps the grid it was last handed, to read its cells at
// any moment, as a signal's trace does.
class GridKeepingDisplay final : public platform::Display {
 public:
  [[nodiscard]] int rows() const override { return 25; }
  void update(platform::ScreenGrid& grid) override { grid_ = &grid; }
  void flush(platform::ScreenGrid& grid) override { grid_ = &grid; }
  void finish(platform::ScreenGrid& grid) noexcept override { grid_ = &grid; }
  [[nodiscard]] std::string rowText(int row, int length) const {
    std::string text;
    for (int column = 1; column <= length; ++column) {
      text.push_back(static_cast<char>(grid_->at(row, column).character));
    }
    return text;
  }
  platform::ScreenGrid* grid_ = nullptr;
};

// The cells hold each part of the row the moment its call returns, with no
// quiet point in between: whoever reads the grid reads the screen.
TEST(ProgressRowReplayTest, TheCellsShowEachCallAtOnce) {
  GridKeepingDisplay display;
  platform::FakeKeyboard keyboard;
  Console console(display, keyboard, [] { throw RunEnded{0}; });
  (void)console.pollKey();
  ASSERT_NE(display.grid_, nullptr);
  const auto fieldInto = [](const char* name) {
    return [name](char* destination) { std::copy_n(name, 5, destination); };
  };
  for (std::int64_t record = 98; record <= 101; ++record) {
    SCOPED_TRACE(record);
    const std::string number = std::to_string(record);
    console.writeRecordNumber(record);
    EXPECT_EQ(display.rowText(1, 8 + static_cast<int>(number.size())), "Record " + number + " ");
    console.writeNameField<5>(fieldInto(record % 2 == 0 ? "EVEN " : "ODD  "));
    EXPECT_EQ(display.rowText(1, 14 + static_cast<int>(number.size())),
              "Record " + number + "  " + (record % 2 == 0 ? "EVEN " : "ODD  "));
    console.returnToLineStart();
  }
}

}  // namespace
}  // namespace dorvane::console

#include "platform/terminal/memory_display.h"

#include <gtest/gtest.h>

#include <string_view>

namespace dorvane::platform {
namespace {

void put(ScreenGrid& grid, int row, int column, std::string_view text) {
  for (char c : text) grid.at(row, column++).character = static_cast<std::uint8_t>(c);
}

TEST(MemoryDisplayTest, PutsTheUsedRowsOutAsTextOnce) {
  ScreenGrid grid(MemoryDisplay::kRows);
  put(grid, 1, 1, "HELLO");
  put(grid, 3, 2, std::string_view("A\0B  \0", 6));
  put(grid, 4, 1, "\xB0\x0D");
  grid.at(4, 80).character = 0xDB;
  grid.at(4, 80).attribute = 0x4F;
  auto output = std::make_unique<StringOutput>();
  StringOutput& sent = *output;
  MemoryDisplay display(std::move(output));
  EXPECT_EQ(display.rows(), 25);
  display.update(grid);
  display.flush(grid);
  EXPECT_EQ(sent.sends(), 0);
  display.finish(grid);
  display.finish(grid);
  EXPECT_EQ(sent.sends(), 1);
  EXPECT_EQ(sent.take(), "HELLO\n\n A B\n░♪" + std::string(77, ' ') + "█\n");
}

TEST(MemoryDisplayTest, BlankScreenGivesNoText) {
  ScreenGrid grid(25);
  grid.at(25, 1).character = 0;
  EXPECT_EQ(screenText(grid), "");
  grid.at(25, 1).character = '.';
  EXPECT_EQ(screenText(grid), std::string(24, '\n') + ".\n");
}

}  // namespace
}  // namespace dorvane::platform

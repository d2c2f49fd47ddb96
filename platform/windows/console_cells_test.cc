#include "platform/windows/console_cells.h"

#include <gtest/gtest.h>

namespace dorvane::platform {
namespace {

TEST(ConsoleCells, CarryTheGlyphOfTheCodeAndTheColoursAsTheyAre) {
  const struct {
    Cell cell;
    WCHAR glyph;
    WORD attributes;
  } kCases[] = {
      {{'A', 0x07}, L'A', 0x07},    {{'D', 0x4F}, L'D', 0x4F},  // white on red: the banner's name field
      {{' ', 0x30}, L' ', 0x30},                                // black on cyan: the banner's bar
      {{0x00, 0x07}, L' ', 0x07},                               // NUL shows as an empty cell
      {{0x0D, 0x07}, 0x266A, 0x07},                             // CR is the musical note, not a control
      {{0x07, 0x07}, 0x2022, 0x07},                             // BEL is the bullet
      {{0x1B, 0x07}, 0x2190, 0x07},                             // ESC is the left arrow
      {{0x7F, 0x07}, 0x2302, 0x07},                             // the house
      {{0x82, 0x07}, 0x00E9, 0x07},                             // e acute
      {{0xB0, 0x07}, 0x2591, 0x07},                             // light shade
      {{0xFF, 0x07}, 0x00A0, 0x07},                             // no-break space
      {{'X', 0x8F}, L'X', 0x0F},  // blinking cannot be shown: no bright background instead
  };
  for (const auto& c : kCases) {
    const CHAR_INFO out = consoleCellOf(c.cell);
    EXPECT_EQ(out.Char.UnicodeChar, c.glyph) << "code " << int{c.cell.character};
    EXPECT_EQ(out.Attributes, c.attributes) << "code " << int{c.cell.character};
  }
}

}  // namespace
}  // namespace dorvane::platform

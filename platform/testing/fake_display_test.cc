#include "platform/testing/fake_display.h"

#include <gtest/gtest.h>

namespace dorvane::platform {
namespace {

// The fake's screen text is the hosts' own: rows up to the last used one,
// inner empty rows kept, trailing blanks and NUL cells cut, raw bytes.
TEST(FakeDisplayTest, ScreenTextKeepsInnerEmptyRows) {
  const struct {
    const char* name;
    std::vector<std::pair<std::pair<int, int>, std::string>> writes;  // row, column, text
    std::string text;
  } kCases[] = {
      {"blank", {}, ""},
      {"inner empty row", {{{1, 1}, "x  "}, {{3, 2}, "y"}}, "x\n\n y\n"},
      {"NUL cells", {{{2, 1}, std::string("a\0b\0", 4)}}, "\na b\n"},
      {"code page bytes", {{{1, 80}, "\xDB"}}, std::string(79, ' ') + "\xDB\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScreenGrid grid(25);
    for (const auto& [place, text] : c.writes) {
      int column = place.second;
      for (char byte : text) grid.at(place.first, column++).character = static_cast<std::uint8_t>(byte);
    }
    FakeDisplay display;
    display.update(grid);
    EXPECT_EQ(display.screenText(), c.text);
  }
}

}  // namespace
}  // namespace dorvane::platform

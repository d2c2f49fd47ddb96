#include "platform/cp437/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dorvane::platform {
namespace {

TEST(Cp437Test, GlyphsOfControlAndHighCodes) {
  const struct {
    int code;
    std::string_view glyph;
  } kCases[] = {
      {0x00, " "},  {0x01, "☺"}, {0x07, "•"}, {0x0D, "♪"}, {0x1B, "←"}, {0x20, " "},
      {0x41, "A"},  {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x82, "é"}, {0xB0, "░"},
      {0xC5, "┼"}, {0xDB, "█"}, {0xE0, "α"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : kCases) EXPECT_EQ(cp437Glyph(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
}

// A slip in the table shows as two codes sharing a glyph; only NUL and the
// blank look alike on purpose.
TEST(Cp437Test, EveryCodeHasItsOwnGlyph) {
  std::set<std::string_view> glyphs;
  for (int code = 1; code < 256; ++code) {
    EXPECT_TRUE(glyphs.insert(cp437Glyph(static_cast<std::uint8_t>(code))).second) << code;
  }
}

TEST(Cp437Test, TypedLettersMapBackToTheirCodes) {
  EXPECT_EQ(cp437FromUnicode(U'é'), 0x82);
  EXPECT_EQ(cp437FromUnicode(U'Ñ'), 0xA5);
  EXPECT_EQ(cp437FromUnicode(U'█'), 0xDB);
  EXPECT_EQ(cp437FromUnicode(U'€'), std::nullopt);
  // Symbols of the control codes are not typed as control codes.
  EXPECT_EQ(cp437FromUnicode(U'☺'), std::nullopt);
  for (int code = 128; code < 256; ++code) {
    const std::string_view glyph = cp437Glyph(static_cast<std::uint8_t>(code));
    EXPECT_GE(glyph.size(), 2U) << code;
  }
}

}  // namespace
}  // namespace dorvane::platform

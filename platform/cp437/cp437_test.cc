/*
 * Checks the code page table in both directions and the offsets that TypedText keeps. Picked
 * values catch a wrong glyph, and loops over the codes catch a repeated one or a high code that
 * came out as ASCII. Glyphs are compared as UTF-8 bytes.
 */
#include "platform/cp437/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dorvane::platform {
namespace {

TEST(Cp437Test, GlyphsOfControlAndHighCodes) {
  // The samples include both sides of the borders at 0x20, 0x7F and 0x80, where the lookup changes
  // its source. `code` is an int so that a failure prints a number.
  const struct {
    int code;
    std::string_view glyph;
  } kCases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x07, "•"}, {0x0D, "♪"}, {0x1B, "←"}, {0x20, " "},
      {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x82, "é"}, {0xB0, "░"},
      {0xC5, "┼"}, {0xDB, "█"}, {0xE0, "α"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : kCases) EXPECT_EQ(cp437Glyph(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
}

// A slip in the table shows as two codes sharing a glyph; only NUL and the
// blank look alike on purpose.
TEST(Cp437Test, EveryCodeHasItsOwnGlyph) {
  // Starts at 1 because codes 0 and 0x20 share the blank. 0xFF is a no-break space and counts as a
  // different glyph.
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

TEST(Cp437Test, TypedCharactersAreShownAsTheirCodesOnly) {
  const struct {
    char32_t typed;
    std::optional<std::uint8_t> code;
  } kCases[] = {
      {U'A', 0x41},         {U' ', 0x20},         {U'~', 0x7E},          {U'ü', 0x81},
      {U'Ü', 0x9A},         {U'é', 0x82},         {U'\t', std::nullopt}, {U'\x7F', std::nullopt},
      {U'€', std::nullopt}, {U'ł', std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.typed));
    EXPECT_EQ(cp437CodeOf(c.typed), c.code);
    // Only high codes make the round trip through the table; an ASCII character is its own code.
    if (c.code && *c.code >= 0x80) {
      EXPECT_EQ(unicodeFromCp437(*c.code), c.typed);
    }
  }
  for (const char notStandIn : {'?', '*', ' '}) EXPECT_NE(kCp437StandIn, static_cast<std::uint8_t>(notStandIn));
}

TEST(Cp437Test, ATypedTextKeepsTheBytesEachShownCodeStandsFor) {
  TypedText text = TypedText::ofBytes("a ");
  text.appendCharacter(0x81, "\xC3\xBC");  // ü in UTF-8
  // Two literals, because in one the b would be read as a further hex digit of the escape.
  text.appendBytes(
      "\xFF"
      "b");
  EXPECT_EQ(text.shown(),
            "a \x81\xFF"
            "b");
  EXPECT_EQ(text.typed(),
            "a \xC3\xBC\xFF"
            "b");
  EXPECT_EQ(text.typedOf(2, 1), "\xC3\xBC");
  // Cells 2 to 4 cover four bytes, since the first of them was typed as two.
  EXPECT_EQ(text.typedOf(2, 3),
            "\xC3\xBC\xFF"
            "b");
  EXPECT_EQ(text.typedOf(0, 1), "a");
  EXPECT_EQ(text.typedOf(4, 0), "");
  EXPECT_EQ(text.typedOf(3, 99),
            "\xFF"
            "b")
      << "a range past the end ends at the end";
}

}  // namespace
}  // namespace dorvane::platform

#include "platform/terminal/glyph_table.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437/cp437.h"

namespace dorvane::platform {
namespace {

bool printableIn8Bits(std::string_view glyph) {
  for (char c : glyph) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return !glyph.empty();
}

// The same codes in the codesets a terminal may use: its own bytes for a
// code page 437 terminal, the Latin-1 letters where Latin-1 has them, and a
// stand-in where the codeset lacks the glyph.
TEST(GlyphTableTest, ConvertsTheGlyphsToTheCodeset) {
  const struct {
    const char* codeset;
    std::uint8_t code;
    std::string glyph;
  } kCases[] = {
      {"UTF-8", 0x82, "é"},         {"utf8", 0x01, "☺"},           {"ISO-8859-1", 0x82, "\xE9"},
      {"ISO-8859-1", 0x9C, "\xA3"}, {"ISO-8859-1", 'A', "A"},      {"ISO-8859-1", 0x00, " "},
      {"IBM437", 0x82, "\x82"},     {"IBM437", 0xDB, "\xDB"},      {"IBM437", 0xE1, "\xE1"},
      {"ANSI_X3.4-1968", 'z', "z"}, {"ANSI_X3.4-1968", 0x00, " "}, {"no-such-codeset", 0x82, "?"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(GlyphTable::forCodeset(c.codeset)[c.code], c.glyph) << c.codeset << " " << int{c.code};
  }
}

// Whatever the codeset, no code becomes a control byte on the terminal: the
// codes 1-31 and 127 are graphic symbols, never controls.
TEST(GlyphTableTest, NoCodeBecomesAControlByte) {
  for (const char* codeset : {"ISO-8859-1", "IBM437", "ANSI_X3.4-1968", "ISO-8859-15", "KOI8-R"}) {
    const GlyphTable table = GlyphTable::forCodeset(codeset);
    for (int code = 0; code < 256; ++code) {
      EXPECT_TRUE(printableIn8Bits(table[static_cast<std::uint8_t>(code)])) << codeset << " " << code;
    }
  }
  const GlyphTable ascii = GlyphTable::forCodeset("ANSI_X3.4-1968");
  for (int code = 0; code < 256; ++code) {
    for (char c : ascii[static_cast<std::uint8_t>(code)]) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << code;
  }
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(GlyphTable::utf8()[static_cast<std::uint8_t>(code)], cp437Glyph(static_cast<std::uint8_t>(code)));
  }
}

// A codeset without the glyph gives one stand-in character per code: the
// transliteration when it is a single character, else "?", so that nothing
// after it on the row shifts.
TEST(GlyphTableTest, EveryCodeIsOneCharacterInEveryCodeset) {
  const struct {
    std::uint8_t code;
    std::string glyph;
  } kAscii[] = {
      {0x13, "?"},  // double exclamation mark, "!!" as a transliteration
      {0x1A, "?"},  // right arrow, "->"
      {0x1D, "?"},  // left right arrow, "<->"
      {0x91, "?"},  // ae ligature, "ae"
      {0xAB, "?"},  // one half, " 1/2 "
  };
  const GlyphTable ascii = GlyphTable::forCodeset("ANSI_X3.4-1968");
  for (const auto& c : kAscii) {
    SCOPED_TRACE(int{c.code});
    EXPECT_EQ(ascii[c.code], c.glyph);
  }
  for (const char* codeset : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "KOI8-R"}) {
    SCOPED_TRACE(codeset);
    const GlyphTable table = GlyphTable::forCodeset(codeset);
    for (int code = 0; code < 256; ++code) EXPECT_EQ(table[static_cast<std::uint8_t>(code)].size(), 1u) << code;
  }
}

}  // namespace
}  // namespace dorvane::platform

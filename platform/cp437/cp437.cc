/*
 * Turns each of the 256 codes into a Unicode character and its UTF-8 bytes. codePointOf picks the
 * character from two glyph arrays or plain ASCII, encode makes the bytes, and makeGlyphTable
 * stores them at compile time, so cp437Glyph only reads a table. The way back searches the high
 * codes alone, with ASCII handled before it in cp437CodeOf. TypedText stands apart: it keeps typed
 * bytes and shown codes side by side, tied together by start offsets.
 */
#include "platform/cp437/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace dorvane::platform {
namespace {

// Glyphs of the codes 1-31, the graphic symbols that the screen shows for them.
constexpr std::array<char32_t, 31> kLowGlyphs = {0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8,
                                                 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA,
                                                 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191,
                                                 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t kHouseGlyph = 0x2302;  // code 127

// Glyphs of the codes 128-255: letters, signs, box drawing and blocks.
constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

// `code` must be below 256. The low array starts at code 1, hence the offset: code 13 reads entry
// 12, and code 130 reads entry 2 of the high array.
constexpr char32_t codePointOf(std::size_t code) {
  if (code == 0) return U' ';
  if (code < 32) return kLowGlyphs[code - 1];
  if (code < 127) return static_cast<char32_t>(code);
  if (code == 127) return kHouseGlyph;
  return kHighGlyphs[code - 128];
}

// Every glyph fits in three UTF-8 bytes (all lie below U+10000).
struct Utf8Glyph {
  // No NUL ends the bytes, so `length` has to go with them.
  std::array<char, 3> bytes{};
  std::size_t length = 0;
};

// The lead byte tells the length and each later byte carries six bits: 0xFC becomes C3 BC, and
// 0x2302 becomes E2 8C 82.
constexpr Utf8Glyph encode(char32_t c) {
  Utf8Glyph g;
  if (c < 0x80) {
    g.bytes[0] = static_cast<char>(c);
    g.length = 1;
  } else if (c < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 2;
  } else {
    g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 3;
  }
  return g;
}

constexpr std::array<Utf8Glyph, 256> makeGlyphTable() {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) table[code] = encode(codePointOf(code));
  return table;
}

constexpr std::array<Utf8Glyph, 256> kGlyphs = makeGlyphTable();

}  // namespace

// The view points into the static table and stays valid for the whole run; a byte cannot index
// past its 256 entries.
std::string_view cp437Glyph(std::uint8_t code) noexcept {
  const Utf8Glyph& g = kGlyphs[code];
  return {g.bytes.data(), g.length};
}

// Codes 1-31 and 127 are left out of the search, so typing one of their symbols never yields a
// control code.
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) noexcept {
  for (std::size_t i = 0; i < kHighGlyphs.size(); ++i) {
    if (kHighGlyphs[i] == codePoint) return static_cast<std::uint8_t>(128 + i);
  }
  return std::nullopt;
}

char32_t unicodeFromCp437(std::uint8_t code) noexcept { return codePointOf(code); }

std::optional<std::uint8_t> cp437CodeOf(char32_t codePoint) noexcept {
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<std::uint8_t>(codePoint);
  return cp437FromUnicode(codePoint);
}

TypedText TypedText::ofBytes(std::string_view bytes) {
  TypedText text;
  text.appendBytes(bytes);
  return text;
}

// typedStart_ always has one entry more than shown_. The bytes are appended first because the new
// size is the end of this character and the start of the next.
void TypedText::appendCharacter(std::uint8_t code, std::string_view typedBytes) {
  typed_.append(typedBytes);
  shown_.push_back(static_cast<char>(code));
  typedStart_.push_back(typed_.size());
}

void TypedText::appendBytes(std::string_view typedBytes) {
  for (const char byte : typedBytes) appendCharacter(static_cast<std::uint8_t>(byte), std::string_view(&byte, 1));
}

std::string TypedText::typedOf(std::size_t start, std::size_t length) const {
  // Both ends are clamped to the final entry, the end of typed_. With offsets 0, 1, 2, 4, 5, 6 for
  // five codes, typedOf(3, 99) reads entries 3 and 5 and returns bytes 4 and 5.
  const std::size_t first = typedStart_[std::min(start, shown_.size())];
  const std::size_t end = typedStart_[std::min(start + length, shown_.size())];
  return typed_.substr(first, end - first);
}

}  // namespace dorvane::platform

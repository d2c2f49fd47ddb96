#include "platform/terminal/glyph_table.h"

#include <iconv.h>
#include <langinfo.h>
#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/cp437/cp437.h"

namespace dorvane::platform {
namespace {

constexpr std::string_view kUnknownGlyph = "?";
// What iconv_open gives where the host cannot convert.
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// A byte that a terminal would take as a control code, not as a glyph.
bool holdsControlByte(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// One glyph converted by `convert`; empty when the codeset has no form of it.
std::string convertGlyph(iconv_t convert, std::string_view glyph) {
  if (convert == kNoConversion) return {};
  std::string in(glyph);
  std::array<char, 16> out{};
  char* inPointer = in.data();
  std::size_t inLeft = in.size();
  char* outPointer = out.data();
  std::size_t outLeft = out.size();
  ::iconv(convert, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return {};
  // Back to the initial shift state, for stateful codesets.
  if (::iconv(convert, nullptr, nullptr, &outPointer, &outLeft) == static_cast<std::size_t>(-1)) return {};
  return std::string(out.data(), static_cast<std::size_t>(outPointer - out.data()));
}

// The screen is a grid: each code takes one cell, so a stand-in is kept
// only when it is one character ("e" for e acute); "ae" or "<->" would shift
// the rest of the row.
std::size_t characterCount(std::string_view bytes, iconv_t toUtf8) {
  if (toUtf8 == kNoConversion) return bytes.size();
  const std::string utf8 = convertGlyph(toUtf8, bytes);
  if (utf8.empty()) return 0;
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
  }));
}

bool namesUtf8(std::string_view codeset) {
  std::string plain;
  for (char c : codeset) {
    if (c != '-' && c != '_') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return plain == "utf8";
}

}  // namespace

const GlyphTable& GlyphTable::utf8() {
  static const GlyphTable table = [] {
    GlyphTable t;
    for (std::size_t code = 0; code < 256; ++code) t.glyphs_[code] = cp437Glyph(static_cast<std::uint8_t>(code));
    return t;
  }();
  return table;
}

GlyphTable GlyphTable::forCodeset(std::string_view codeset) {
  if (namesUtf8(codeset)) return utf8();
  GlyphTable table;
  const std::string target = std::string(codeset) + "//TRANSLIT";
  const iconv_t convert = ::iconv_open(target.c_str(), "UTF-8");
  const iconv_t back = ::iconv_open("UTF-8", std::string(codeset).c_str());
  for (std::size_t code = 0; code < 256; ++code) {
    const std::string_view unicode = cp437Glyph(static_cast<std::uint8_t>(code));
    // ASCII is the same in every codeset the terminal may use.
    std::string glyph = unicode.size() == 1 ? std::string(unicode) : convertGlyph(convert, unicode);
    if (glyph.empty() || holdsControlByte(glyph) || characterCount(glyph, back) != 1) glyph = kUnknownGlyph;
    table.glyphs_[code] = std::move(glyph);
  }
  if (convert != kNoConversion) ::iconv_close(convert);
  if (back != kNoConversion) ::iconv_close(back);
  return table;
}

GlyphTable GlyphTable::forLocale() { return forCodeset(::nl_langinfo(CODESET)); }

}  // namespace dorvane::platform

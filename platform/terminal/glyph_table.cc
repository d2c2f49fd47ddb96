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

// The screen is a grid: a glyph fills one cell when it holds no byte that a
// terminal takes as a control code and is one character, which `toUtf8`
// counts. So a stand-in is kept only when it is one ("e" for e acute): "ae"
// or "<->" would shift the rest of the row.
bool fillsOneCell(std::string_view glyph, iconv_t toUtf8) {
  const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  if (std::ranges::any_of(glyph, isControl)) return false;
  if (toUtf8 == kNoConversion) return glyph.size() == 1;
  const auto startsCharacter = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  return std::ranges::count_if(convertGlyph(toUtf8, glyph), startsCharacter) == 1;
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
    if (!fillsOneCell(glyph, back)) glyph = kUnknownGlyph;
    table.glyphs_[code] = std::move(glyph);
  }
  if (convert != kNoConversion) ::iconv_close(convert);
  if (back != kNoConversion) ::iconv_close(back);
  return table;
}

GlyphTable GlyphTable::forLocale() { return forCodeset(::nl_langinfo(CODESET)); }

}  // namespace dorvane::platform

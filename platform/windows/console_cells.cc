#include "platform/windows/console_cells.h"

#include <array>
#include <string_view>

#include "platform/cp437/cp437.h"

namespace dorvane::platform {
namespace {

// The one UTF-16 unit of a glyph of code page 437: every glyph lies in the
// basic multilingual plane, one to three bytes of UTF-8.
WCHAR utf16Of(std::string_view utf8) noexcept {
  if (utf8.empty()) return L' ';
  const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(utf8[i])); };
  const unsigned lead = byte(0);
  unsigned code = lead;
  if (lead >= 0xE0 && utf8.size() >= 3) {
    code = ((lead & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
  } else if (lead >= 0xC0 && utf8.size() >= 2) {
    code = ((lead & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
  }
  return static_cast<WCHAR>(code);
}

const std::array<WCHAR, 256>& glyphTable() noexcept {
  static const std::array<WCHAR, 256> table = [] {
    std::array<WCHAR, 256> glyphs{};
    for (unsigned code = 0; code < 256; ++code) {
      glyphs[code] = utf16Of(cp437Glyph(static_cast<std::uint8_t>(code)));
    }
    return glyphs;
  }();
  return table;
}

}  // namespace

CHAR_INFO consoleCellOf(const Cell& cell) noexcept {
  CHAR_INFO out{};
  out.Char.UnicodeChar = glyphTable()[cell.character];
  out.Attributes = static_cast<WORD>(cell.attribute & kConsoleColourBits);
  return out;
}

}  // namespace dorvane::platform

// The bytes that show each code page 437 code on a terminal of a given
// character set: the UTF-8 glyphs, or those glyphs converted to the
// locale's own codeset once at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen_text.h"

namespace dorvane::platform {

class GlyphTable {
 public:
  // UTF-8: every glyph as cp437Glyph gives it.
  [[nodiscard]] static const GlyphTable& utf8();
  // The glyphs in `codeset` (a name as nl_langinfo(CODESET) gives it), with
  // transliteration where the codeset lacks a glyph and "?" where even that
  // fails, would give a control byte or is more than one character: every
  // code is one cell in every codeset. UTF-8 in any spelling gives utf8().
  [[nodiscard]] static GlyphTable forCodeset(std::string_view codeset);
  // For the codeset of the process's LC_CTYPE locale.
  [[nodiscard]] static GlyphTable forLocale();

  [[nodiscard]] std::string_view operator[](std::uint8_t code) const noexcept { return glyphs_[code]; }
  // The same, for the screen's text; valid while the table is.
  [[nodiscard]] GlyphOf glyphOf() const {
    return [this](std::uint8_t code) { return (*this)[code]; };
  }

 private:
  std::array<std::string, 256> glyphs_;
};

}  // namespace dorvane::platform

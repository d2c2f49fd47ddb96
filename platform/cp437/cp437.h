// Code page 437, the character set of the text screen, as Unicode text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dorvane::platform {

// The UTF-8 form of the glyph that shows `code`: the graphic symbols for the
// codes 1-31 and 127, and a blank for NUL (an empty cell).
[[nodiscard]] std::string_view cp437Glyph(std::uint8_t code) noexcept;

// The code 128-255 whose glyph is `codePoint`, for typed letters such as
// "é" (0x82); nothing when the code page has no such letter.
[[nodiscard]] std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) noexcept;

}  // namespace dorvane::platform

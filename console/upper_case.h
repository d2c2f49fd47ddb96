// Upper-casing of console text: a-z and seven code page 437 letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvane::console {

// The upper-case byte of one byte; every byte outside the mapped letters is
// itself.
[[nodiscard]] std::uint8_t upperCaseByte(std::uint8_t byte) noexcept;

// Same length; a-z and seven code page 437 letters upper-cased.
[[nodiscard]] std::string upperCase(std::string_view text);

}  // namespace dorvane::console

// The console number format: the sign position (a blank or "-"), the digits
// in integer, fraction or E form, and one blank behind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dorvane::console {

// Significant digits of each kind of number on the screen.
inline constexpr int kFloatDigits = 7;
inline constexpr int kIntegerDigits = 15;

// A formatted number held on the stack, so that writing a number allocates
// nothing. The longest form is "-1.23456789012346E+18 " (22 bytes).
struct NumberText {
  std::array<char, 32> bytes;  // only the first `size` bytes are defined
  std::size_t size = 0;
  [[nodiscard]] std::string_view view() const { return {bytes.data(), size}; }
};

// Raise RunError 6 for an infinite or not-a-number value.
[[nodiscard]] NumberText formatNumberText(float value);
[[nodiscard]] NumberText formatNumberText(std::int64_t value);

}  // namespace dorvane::console

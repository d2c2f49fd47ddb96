// Carrying a number shown on the screen on by one where it stands: the
// progress row's record number goes up by one per row, so mostly only its
// last digit changes, like an odometer's wheel. formatNumberText of the
// next number is the plain form that a test compares this with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dorvane::console {

// Up to this a whole number's console text is its digits between two
// blanks (15 significant digits): only such a number is carried on.
inline constexpr std::int64_t kLargestCarried = 999'999'999'999'999;

[[nodiscard]] constexpr bool writtenDigitForDigit(std::int64_t value) noexcept {
  return value >= 0 && value <= kLargestCarried;
}

// Adds one to the decimal number whose `count` digits (at least one) are
// digits[0] to digits[count - 1]: chars, or the character bytes of screen
// cells seen through a view that indexes them. Returns false, with every
// digit as it was, when all of them are 9: the number grows a digit.
template <class Digits>
bool carryOneInDigits(Digits&& digits, std::size_t count) noexcept {
  // Nine times in ten only the last digit moves.
  auto& last = digits[count - 1];
  if (last != '9') {
    ++last;
    return true;
  }
  // From the right, each 9 becomes 0 and carries on; the first other digit
  // takes the carry.
  last = '0';
  for (std::size_t at = count - 1; at > 0;) {
    --at;
    if (digits[at] != '9') {
      ++digits[at];
      return true;
    }
    digits[at] = '0';
  }
  // All were 9: they are put back.
  for (std::size_t i = 0; i < count; ++i) digits[i] = '9';
  return false;
}

}  // namespace dorvane::console

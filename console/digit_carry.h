// Carrying a number shown on the screen on by one where it stands: the
// progress row's record number goes up by one per row, so mostly only its
// last digit changes, like an odometer's wheel. formatNumberText of the
// next number is the plain form that a test compares this with.
#pragma once

#include <cstddef>

namespace dorvane::console {

// Adds one to the decimal number whose `count` digits stand from `digits`.
// Returns false, with every digit as it was, when all of them are 9: the
// number grows a digit.
inline bool carryOneInDigits(char* digits, std::size_t count) noexcept {
  // Nine times in ten only the last digit moves.
  if (count > 0 && digits[count - 1] != '9') {
    ++digits[count - 1];
    return true;
  }
  std::size_t end = count;  // digits[end - 1] is the one that takes the carry
  while (end > 0 && digits[end - 1] == '9') --end;
  if (end == 0) return false;
  ++digits[end - 1];
  for (std::size_t i = end; i < count; ++i) digits[i] = '0';
  return true;
}

}  // namespace dorvane::console

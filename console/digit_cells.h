// Carrying a number shown on the screen on by one where it stands: the
// progress row's record number goes up by one per row, so mostly only its
// last digit cell changes, like an odometer's wheel. formatNumberText of the
// next number is the plain form that a test compares this with.
#pragma once

#include <cstddef>

#include "platform/screen_grid.h"

namespace dorvane::console {

// Adds one to the decimal number whose digits stand in the `count` cells
// from `digits` (characters only; the attributes stay). Returns false, with
// every cell as it was, when all of them are 9: the number grows a digit.
inline bool carryOneInDigitCells(platform::Cell* digits, std::size_t count) noexcept {
  std::size_t end = count;  // digits[end - 1] is the one that takes the carry
  while (end > 0 && digits[end - 1].character == '9') --end;
  if (end == 0) return false;
  ++digits[end - 1].character;
  for (std::size_t i = end; i < count; ++i) digits[i].character = '0';
  return true;
}

}  // namespace dorvane::console

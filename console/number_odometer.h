// Whole numbers in the console number format, carried on from the one
// before: the record number of each progress row is one more than the last,
// so its digits change from the right like an odometer's and only a carry
// past the first digit (a new width) formats afresh. formatNumberText is the
// plain form that it must always agree with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/number_format.h"

namespace dorvane::console {

class NumberOdometer {
 public:
  // The same text as formatNumberText(value).
  [[nodiscard]] const NumberText& text(std::int64_t value) {
    if (!(last_ >= 0 && last_ < kLargestCarried && value == last_ + 1 && carry())) {
      text_ = formatNumberText(value);
      carriedFrom_ = 0;
    }
    last_ = value;
    return text_;
  }
  // After text(): the first byte that the carry changed, all bytes behind it
  // up to the trailing blank changed too; 0 when the text was formatted
  // afresh.
  [[nodiscard]] std::size_t carriedFrom() const noexcept { return carriedFrom_; }

 private:
  // Below 10^15 a whole number is written digit for digit: a blank, the
  // digits, a blank.
  static constexpr std::int64_t kLargestCarried = 999'999'999'999'999;

  // Adds one to the digits between the leading and the trailing blank; false
  // (digits unusable) when the carry runs out of the first digit.
  bool carry() noexcept {
    std::size_t at = text_.size - 2;
    while (text_.bytes[at] == '9') {
      text_.bytes[at] = '0';
      if (--at == 0) return false;
    }
    ++text_.bytes[at];
    carriedFrom_ = at;
    return true;
  }

  NumberText text_{};
  std::int64_t last_ = -1;  // none yet
  std::size_t carriedFrom_ = 0;
};

}  // namespace dorvane::console

// The number carried on in its digits against the plain number format.
#include "console/digit_carry.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "console/number_format.h"

namespace dorvane::console {
namespace {

// The digits of `value`'s console text, between its two blanks.
std::string digitsOf(std::int64_t value) {
  const NumberText text = formatNumberText(value);
  // For 5 the text is " 5 ", size 3, so one character is taken from index 1.
  return std::string(text.view().substr(1, text.size - 2));
}

TEST(DigitCarryTest, CarriesMatchThePlainFormatAndAWiderNumberIsRefused) {
  struct Run {
    const char* name;
    std::int64_t first;
    int count;
  };
  // The first two runs cross widths, as at 999 and 999'999. The last ends with 999'999'999'999'998
  // carried to 999'999'999'999'999, so it never needs a sixteenth digit.
  const Run kRuns[] = {
      {"from 1 past 10 and 100 and 1000", 1, 1205},
      {"across a million", 999'990, 20},
      {"up to fifteen digits", 999'999'999'999'980, 19},
  };
  for (const Run& run : kRuns) {
    SCOPED_TRACE(run.name);
    for (int i = 0; i < run.count; ++i) {
      const std::int64_t value = run.first + i;
      SCOPED_TRACE(value);
      std::string digits = digitsOf(value);
      const std::string before = digits;
      const std::string next = digitsOf(value + 1);
      // The plain format decides which result is due: 199 to 200 keeps its width and must carry,
      // while 999 to 1000 grows and must leave the digits untouched.
      if (next.size() == digits.size()) {
        ASSERT_TRUE(carryOneInDigits(digits.data(), digits.size()));
        ASSERT_EQ(digits, next);
      } else {
        ASSERT_FALSE(carryOneInDigits(digits.data(), digits.size()));
        ASSERT_EQ(digits, before);
      }
    }
  }
}

}  // namespace
}  // namespace dorvane::console

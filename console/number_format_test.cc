#include "console/number_format.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "runtypes/run_error.h"
#include "runtypes/run_error_test_support.h"

namespace dorvane::console {
namespace {

// The formatted text as a string, for comparing.
template <class Number>
std::string formatNumber(Number value) {
  return std::string(formatNumberText(value).view());
}

// Blanks written as '_' so that a failure shows where they are.
std::string visible(std::string text) {
  for (char& c : text) {
    if (c == ' ') c = '_';
  }
  return text;
}

struct FloatCase {
  float value;
  const char* expected;
};

TEST(NumberFormatTest, FloatsWithSevenDigits) {
  static const FloatCase kCases[] = {
      {0.0f, "_0_"},
      {5.0f, "_5_"},
      {-5.0f, "-5_"},
      {53.0f, "_53_"},
      {9999999.0f, "_9999999_"},
      {10000000.0f, "_1E+7_"},
      {12345678.0f, "_1.234568E+7_"},
      {999999999999999.0f, "_1E+15_"},  // its float value carries out of the first digit
      {1234567890123456.0f, "_1.234568E+15_"},
      {0.5f, "_.5_"},
      {-0.25f, "-.25_"},
      {123.456f, "_123.456_"},
      {0.0000001f, "_.0000001_"},
      {0.00000001f, "_1E-8_"},
      {0.00012345f, "_1.2345E-4_"},
      // Edge cases.
      {-0.0f, "_0_"},
      {9999999.5f, "_1E+7_"},     // rounds to 10,000,000 as a float
      {0.99999999f, "_1_"},       // so does this, to 1
      {1234568.5f, "_1234569_"},  // half up, not half to even
      {-1234567.25f, "-1234567_"},
      {0.05f, "_.05_"},
      {1.5f, "_1.5_"},
      {100.0f, "_100_"},
      {1e20f, "_1E+20_"},
      {0.1f, "_.1_"},  // exact value 0.100000001490116...
      {std::nextafter(1.0f, 0.0f), "_.9999999_"},
      {std::nextafter(0.1f, 0.0f), "_9.999999E-2_"},
      {std::numeric_limits<float>::max(), "_3.402823E+38_"},
      {std::numeric_limits<float>::denorm_min(), "_1.401298E-45_"},
      {-std::numeric_limits<float>::min(), "-1.175494E-38_"},
  };
  for (const FloatCase& c : kCases) {
    EXPECT_EQ(visible(formatNumber(c.value)), c.expected) << "value " << c.value;
  }
}

struct IntegerCase {
  std::int64_t value;
  const char* expected;
};

TEST(NumberFormatTest, IntegersWithFifteenDigits) {
  static const IntegerCase kCases[] = {
      {0, "_0_"},
      {5, "_5_"},
      {-5, "-5_"},
      {53, "_53_"},
      {9'999'999, "_9999999_"},
      {10'000'000, "_10000000_"},
      {12'345'678, "_12345678_"},
      {999'999'999'999'999, "_999999999999999_"},
      {1'234'567'890'123'456, "_1.23456789012346E+15_"},
      // Edge cases.
      {-999'999'999'999'999, "-999999999999999_"},
      {1'000'000'000'000'000, "_1E+15_"},
      {1'000'000'000'000'010, "_1.00000000000001E+15_"},
      {9'999'999'999'999'995, "_1E+16_"},  // carry out of the first digit
      {9'999'999'999'999'994, "_9.99999999999999E+15_"},
      // 19 digits: first 18 digits (…345|4999 gives …3455), then 15 (…345|5
      // gives …346); rounding once would give …345.
      {1'234'567'890'123'454'999, "_1.23456789012346E+18_"},
      {std::numeric_limits<std::int64_t>::max(), "_9.22337203685478E+18_"},
      {std::numeric_limits<std::int64_t>::min(), "-9.22337203685478E+18_"},
  };
  for (const IntegerCase& c : kCases) {
    EXPECT_EQ(visible(formatNumber(c.value)), c.expected) << "value " << c.value;
  }
}

// Whole numbers of up to 15 digits are written as they are, whatever their
// count of digits: both sides of every power of ten, with either sign.
TEST(NumberFormatTest, WholeNumbersAtEveryDigitCount) {
  std::int64_t power = 1;
  for (int digits = 1; digits <= 15; ++digits, power *= 10) {
    for (const std::int64_t value : {power - 1, power, power + 1, 2 * power + 7, 10 * power - 1}) {
      if (value == 0) continue;
      EXPECT_EQ(formatNumber(value), " " + std::to_string(value) + " ") << "value " << value;
      EXPECT_EQ(formatNumber(-value), std::to_string(-value) + " ") << "value " << -value;
    }
  }
}

TEST(NumberFormatTest, StackFormMatchesString) {
  EXPECT_EQ(formatNumberText(std::int64_t{42}).view(), " 42 ");
  EXPECT_EQ(formatNumberText(-0.25f).view(), "-.25 ");
}

TEST(NumberFormatTest, InfinityAndNotANumberRaiseCodeSix) {
  for (const float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(raisedCode([&] { (void)formatNumber(value); }), codes::kBadNumber) << value;
  }
}

}  // namespace
}  // namespace dorvane::console

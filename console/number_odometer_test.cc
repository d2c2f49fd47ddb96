// The carried-on record number against the plain formatter.
#include "console/number_odometer.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/number_format.h"

namespace dorvane::console {
namespace {

// Copies the bytes out, because the view points into a temporary NumberText that dies with the
// return statement.
std::string plain(std::int64_t value) { return std::string(formatNumberText(value).view()); }

TEST(NumberOdometerTest, RunsOfConsecutiveNumbersMatchThePlainFormat) {
  struct Run {
    const char* name;
    std::int64_t first;
    int count;
  };
  // In the run from -15, values through 0 format afresh, since carrying needs a last value of at
  // least 0; 1 is the first carried. The last run's fourth value is INT64_MAX itself, so first + i
  // cannot overflow.
  const Run kRuns[] = {
      {"from 0 past 10 and 100", 0, 1205},     {"across a million", 999'990, 20},
      {"from negative through 0", -15, 30},    {"up to the last carried width", 999'999'999'999'990, 20},
      {"beyond it", 1'000'000'000'000'100, 5}, {"to the largest value", INT64_MAX - 3, 4},
  };
  for (const Run& run : kRuns) {
    SCOPED_TRACE(run.name);
    NumberOdometer odometer;
    for (int i = 0; i < run.count; ++i) {
      const std::int64_t value = run.first + i;
      ASSERT_EQ(std::string(odometer.text(value).view()), plain(value)) << "value " << value;
    }
  }
}

TEST(NumberOdometerTest, JumpsRepeatsAndStepsBackFormatAfresh) {
  // After INT64_MAX, the range check must stop the condition before last_ + 1, which would
  // overflow. 9 then 10 makes carry() fail with the digit already zeroed.
  const std::vector<std::int64_t> kValues = {
      INT64_MAX, INT64_MIN,     1, 2,  2, 9, 10, 8, 9, 10, 99, 100, -1, 0, 1, 999, 1000, 5, 6,
      INT64_MIN, INT64_MIN + 1, 0, 41, 42};
  NumberOdometer odometer;
  for (const std::int64_t value : kValues) {
    SCOPED_TRACE(value);
    EXPECT_EQ(std::string(odometer.text(value).view()), plain(value));
  }
}

}  // namespace
}  // namespace dorvane::console

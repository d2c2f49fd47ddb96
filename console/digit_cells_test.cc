// The number carried on in its cells against the plain number format.
#include "console/digit_cells.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/number_format.h"

namespace dorvane::console {
namespace {

// The digits of `value`'s console text (between its two blanks) as cells in
// an odd attribute, so that a carry that touched attributes would show.
std::vector<platform::Cell> digitCells(std::int64_t value) {
  const NumberText text = formatNumberText(value);
  std::vector<platform::Cell> cells;
  for (std::size_t i = 1; i + 1 < text.size; ++i) {
    cells.push_back(platform::Cell{static_cast<std::uint8_t>(text.bytes[i]), 0x5A});
  }
  return cells;
}

TEST(DigitCellsTest, CarriesMatchThePlainFormatAndAWiderNumberIsRefused) {
  struct Run {
    const char* name;
    std::int64_t first;
    int count;
  };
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
      std::vector<platform::Cell> cells = digitCells(value);
      const std::vector<platform::Cell> before = cells;
      const std::vector<platform::Cell> next = digitCells(value + 1);
      if (next.size() == cells.size()) {
        ASSERT_TRUE(carryOneInDigitCells(cells.data(), cells.size()));
        ASSERT_EQ(cells, next);
      } else {
        ASSERT_FALSE(carryOneInDigitCells(cells.data(), cells.size()));
        ASSERT_EQ(cells, before);
      }
    }
  }
}

}  // namespace
}  // namespace dorvane::console

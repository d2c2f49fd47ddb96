#include "console/cell_fill.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

namespace dorvane::console {
namespace {

using platform::Cell;

constexpr std::size_t kMaxLength = platform::kScreenColumns;
// Cells kept before and after the run, to catch a store outside it.
constexpr std::size_t kGuard = 16;
constexpr Cell kUntouched{0xEE, 0xDD};

using Row = std::array<Cell, kGuard + kMaxLength + kGuard>;

// Every length of one row, from every start within a group of eight, with
// text bytes of all values and attributes with and without the blink bit:
// the fast fill leaves exactly the cells that the plain loop leaves.
TEST(CellFillTest, AgreesWithThePlainLoopForEveryLengthOfARow) {
  std::array<char, kMaxLength + 8> text{};
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 37 + 1);
  for (const std::uint8_t attribute : {std::uint8_t{0x07}, std::uint8_t{0x4F}, std::uint8_t{0xF0}}) {
    for (std::size_t start = 0; start < 8; ++start) {
      for (std::size_t length = 0; length <= kMaxLength; ++length) {
        Row expected;
        Row actual;
        expected.fill(kUntouched);
        actual.fill(kUntouched);
        fillCellsReference(expected.data() + kGuard + start % 2, text.data() + start, length, attribute);
        fillCells(actual.data() + kGuard + start % 2, text.data() + start, length, attribute);
        ASSERT_EQ(actual, expected) << "length " << length << ", start " << start << ", attribute " << int{attribute};
      }
    }
  }
}

}  // namespace
}  // namespace dorvane::console

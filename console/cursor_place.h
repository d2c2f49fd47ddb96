// Where the console's cursor stands: row and column from 1, column 0 the
// pending-wrap mark behind the bottom row's last cell.
#pragma once

#include <bit>
#include <cstdint>

namespace dorvane::console {

struct CursorPlace {
  int row = 1;
  int column = 1;
};

// The progress row asks this for every record: both halves in one compare.
[[nodiscard]] inline bool samePlace(const CursorPlace& a, const CursorPlace& b) noexcept {
  static_assert(sizeof(CursorPlace) == sizeof(std::uint64_t));
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace dorvane::console

// The cells of the text screen, owned by the console like video memory and
// read by the display that shows them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorvane::platform {

inline constexpr int kScreenColumns = 80;
// The rows of the PC's text screen: the screen's height wherever the host
// does not tell its own.
inline constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t character = 0x20;  // code page 437 code
  std::uint8_t attribute = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenGrid {
 public:
  explicit ScreenGrid(int rows) : rows_(rows), cells_(static_cast<std::size_t>(rows * kScreenColumns)) {
    markAllChanged();
  }

  [[nodiscard]] int rows() const { return rows_; }
  // Row and column count from 1.
  [[nodiscard]] Cell& at(int row, int column) { return cells_[index(row, column)]; }
  [[nodiscard]] const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

  // Where the visible cursor stands (1-based); the console places it.
  int cursorRow = 1;
  int cursorColumn = 1;

  // A run of text that one row shows from column 1 in one attribute, kept
  // as bytes until someone reads the cells: the console puts a record's
  // progress row here and settle() writes it into the cells. Whoever reads
  // the cells (a display drawing a frame, an ending, a signal's trace)
  // settles the grid first. Settling is plain memory writes, so a signal
  // handler may do it too.
  struct PendingRow {
    int row = 0;  // 0: nothing pending
    std::uint8_t attribute = 0x07;
    std::size_t length = 0;
    std::array<char, kScreenColumns> text{};
  };
  [[nodiscard]] PendingRow& pendingRow() { return pending_; }
  // The row stays pending until all of it is written, so that a signal
  // handler that interrupts a settle settles the whole row again.
  void settle() noexcept {
    const int row = pending_.row;
    if (row == 0) return;
    for (std::size_t i = 0; i < pending_.length; ++i) {
      cells_[index(row, 1) + i] = Cell{static_cast<std::uint8_t>(pending_.text[i]), pending_.attribute};
    }
    markChanged(row);
    pending_.row = 0;
  }

  // The rows changed since the display last took them: [firstChanged, lastChanged].
  void markChanged(int row) {
    firstChanged_ = std::min(firstChanged_, row);
    lastChanged_ = std::max(lastChanged_, row);
  }
  void markAllChanged() {
    firstChanged_ = 1;
    lastChanged_ = rows_;
  }
  [[nodiscard]] bool anyChanged() const { return firstChanged_ <= lastChanged_; }
  [[nodiscard]] int firstChanged() const { return firstChanged_; }
  [[nodiscard]] int lastChanged() const { return lastChanged_; }
  void clearChanged() {
    firstChanged_ = rows_ + 1;
    lastChanged_ = 0;
  }

 private:
  [[nodiscard]] std::size_t index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
  int rows_;
  std::vector<Cell> cells_;
  PendingRow pending_;
  int firstChanged_ = 1;
  int lastChanged_ = 0;
};

}  // namespace dorvane::platform

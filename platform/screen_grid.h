// The cells of the text screen, owned by the console like video memory and
// read by the display that shows them. Every write goes straight into the
// cells, so whoever reads them (a frame, an ending, a signal's trace) takes
// them as they are.
#pragma once

#include <algorithm>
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

  // The rows changed since the display last took them: [firstChanged,
  // lastChanged]. Whoever writes cells marks their rows. Each mark, and the
  // display's taking of the marks, moves the generation on.
  void markChanged(int row) {
    firstChanged_ = std::min(firstChanged_, row);
    lastChanged_ = std::max(lastChanged_, row);
    ++generation_;
  }
  void markAllChanged() {
    firstChanged_ = 1;
    lastChanged_ = rows_;
    ++generation_;
  }
  // Never 0. While it is the one a writer saw behind its own mark of a row,
  // no one else has written any cell, and that row is still marked: the
  // writer may write there again without a mark of its own.
  [[nodiscard]] std::uint64_t generation() const { return generation_; }
  [[nodiscard]] bool anyChanged() const { return firstChanged_ <= lastChanged_; }
  [[nodiscard]] int firstChanged() const { return firstChanged_; }
  [[nodiscard]] int lastChanged() const { return lastChanged_; }
  void clearChanged() {
    firstChanged_ = rows_ + 1;
    lastChanged_ = 0;
    ++generation_;
  }

 private:
  [[nodiscard]] std::size_t index(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
  int rows_;
  std::vector<Cell> cells_;
  int firstChanged_ = 1;
  int lastChanged_ = 0;
  std::uint64_t generation_ = 1;
};

}  // namespace dorvane::platform

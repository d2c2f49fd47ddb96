// A display for tests: it takes the changed rows of the console's grid into
// its own copy, as a real display would, and shows them as bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/screen_grid.h"

namespace dorvane::platform {

class FakeDisplay final : public Display {
 public:
  explicit FakeDisplay(int rows = 25);

  [[nodiscard]] int rows() const override { return shown_.rows(); }
  void update(ScreenGrid& grid) override;
  void flush(ScreenGrid& grid) override;
  void finish(ScreenGrid& grid) noexcept override;

  // As a display whose quiet point has nothing to do says so (or, set
  // again, as its frame timer says a frame is due): the console then passes
  // update() over. On by default: every quiet point is taken.
  void takeEveryUpdate(bool take) noexcept { setUpdateMayAct(take); }

  [[nodiscard]] int updateCount() const { return updates_; }
  [[nodiscard]] int flushCount() const { return flushes_; }
  [[nodiscard]] int finishCount() const { return finishes_; }

  // The 80 raw bytes of a row as last shown (row from 1).
  [[nodiscard]] std::string rowText(int row) const;
  // Rows 1 to the last row holding a byte other than 0x20 or 0x00, each with
  // NUL shown as a blank, trailing blanks cut and "\n" behind.
  [[nodiscard]] std::string screenText() const;
  [[nodiscard]] std::uint8_t attributeAt(int row, int column) const { return shown_.at(row, column).attribute; }
  [[nodiscard]] const Cell& cellAt(int row, int column) const { return shown_.at(row, column); }
  // Where the visible cursor was last shown.
  [[nodiscard]] int cursorRow() const { return shown_.cursorRow; }
  [[nodiscard]] int cursorColumn() const { return shown_.cursorColumn; }

 private:
  // Copies the rows the grid marks as changed, then clears the marks.
  void take(ScreenGrid& grid) noexcept;

  ScreenGrid shown_;
  int updates_ = 0;
  int flushes_ = 0;
  int finishes_ = 0;
};

}  // namespace dorvane::platform

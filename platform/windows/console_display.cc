/*
 * Draws the grid's changed rows into the console window, from update() no sooner than a frame
 * after the last drawing, from flush() at once. finish() draws a last frame and has state_ restore
 * the console; after that all three do nothing. drawFrame() notes the cursor position and the
 * time, by which later calls tell whether there is anything to draw and whether it is too soon.
 */
#include "platform/windows/console_display.h"

#include <algorithm>
#include <utility>

#include "platform/windows/console_cells.h"

namespace dorvane::platform {

ConsoleDisplay::ConsoleDisplay(HANDLE output, std::unique_ptr<ConsoleState> state, bool ownsOutput)
    : output_(output), state_(std::move(state)), ownsOutput_(ownsOutput) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(output_, &info)) {
    left_ = info.srWindow.Left;
    top_ = info.srWindow.Top;
    // The window's edges are inclusive: Top 10 and Bottom 34 make 25 rows.
    rows_ = std::max(1, info.srWindow.Bottom - info.srWindow.Top + 1);
    columns_ = std::clamp(info.srWindow.Right - info.srWindow.Left + 1, 1, kScreenColumns);
  }
  CONSOLE_CURSOR_INFO cursor{};
  if (::GetConsoleCursorInfo(output_, &cursor)) cursorSize_ = cursor.dwSize;
}

ConsoleDisplay::~ConsoleDisplay() {
  // Destroyed here, while the output handle is still open; left to the member's own destruction,
  // it would go after CloseHandle().
  state_.reset();
  if (ownsOutput_) ::CloseHandle(output_);
}

void ConsoleDisplay::update(ScreenGrid& grid) {
  if (finished_) return;
  const std::uint64_t now = ::GetTickCount64();
  // A change within a frame of the last one waits for the next update (or
  // flush); the grid keeps its rows marked until then.
  if (anyFrame_ && now - lastFrame_ < kFrameMilliseconds) return;
  drawFrame(grid);
}

void ConsoleDisplay::flush(ScreenGrid& grid) {
  if (!finished_) drawFrame(grid);
}

void ConsoleDisplay::finish(ScreenGrid& grid) noexcept {
  if (finished_) return;
  drawFrame(grid);
  finished_ = true;
  if (state_) state_->restore();
}

void ConsoleDisplay::drawFrame(ScreenGrid& grid) {
  const bool cursorMoved = grid.cursorRow != shownCursorRow_ || grid.cursorColumn != shownCursorColumn_;
  if (!grid.anyChanged() && !cursorMoved) return;
  if (grid.anyChanged()) {
    showCursor(false);
    const int first = grid.firstChanged();
    const int last = std::min(grid.lastChanged(), rows_);
    if (first <= last) {
      const int height = last - first + 1;
      cells_.resize(static_cast<std::size_t>(height * columns_));
      for (int row = first; row <= last; ++row) {
        for (int column = 1; column <= columns_; ++column) {
          cells_[static_cast<std::size_t>((row - first) * columns_ + (column - 1))] =
              consoleCellOf(grid.at(row, column));
        }
      }
      // Grid rows count from 1, console rows from 0: with top_ 10, rows 3 to 5 land on 12 to 14.
      SMALL_RECT area{left_, static_cast<SHORT>(top_ + first - 1), static_cast<SHORT>(left_ + columns_ - 1),
                      static_cast<SHORT>(top_ + last - 1)};
      // A console that cannot take the cells (closed, gone) leaves nothing
      // that the run could do about it: the run goes on.
      ::WriteConsoleOutputW(output_, cells_.data(), COORD{static_cast<SHORT>(columns_), static_cast<SHORT>(height)},
                            COORD{0, 0}, &area);
    }
    // Also done when the marked rows all lie below the window; otherwise they would force a new
    // frame each time.
    grid.clearChanged();
  }
  const int row = std::clamp(grid.cursorRow, 1, rows_);
  const int column = std::clamp(grid.cursorColumn, 1, columns_);
  ::SetConsoleCursorPosition(output_,
                             COORD{static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + row - 1)});
  showCursor(true);
  // Keeps the grid's own position, not the clamped one, so that a cursor resting outside the
  // window does not count as moved on every call.
  shownCursorRow_ = grid.cursorRow;
  shownCursorColumn_ = grid.cursorColumn;
  lastFrame_ = ::GetTickCount64();
  anyFrame_ = true;
}

void ConsoleDisplay::showCursor(bool visible) noexcept {
  const CONSOLE_CURSOR_INFO cursor{cursorSize_, visible ? TRUE : FALSE};
  ::SetConsoleCursorInfo(output_, &cursor);
}

}  // namespace dorvane::platform

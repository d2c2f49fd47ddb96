// The screen grid shown on the Windows console: the cells of the console's
// window, written with WriteConsoleOutputW, only the rows that changed, at
// most one frame per 20 ms (flush and finish draw at once). The visible
// cursor is hidden while cells are written and shown at its place after.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display.h"
#include "platform/windows/console_state.h"

namespace dorvane::platform {

class ConsoleDisplay final : public Display {
 public:
  static constexpr std::uint64_t kFrameMilliseconds = platform::kFrameMilliseconds;

  // Draws on the console screen buffer `output`, in its window as it is now:
  // ROWS is the window's height, and a window narrower than 80 columns
  // shows the columns that fit. `state` (may be null) is put back after the
  // last frame; with `ownsOutput` the handle is closed with the display.
  ConsoleDisplay(HANDLE output, std::unique_ptr<ConsoleState> state, bool ownsOutput);
  ~ConsoleDisplay() override;

  [[nodiscard]] int rows() const override { return rows_; }
  void update(ScreenGrid& grid) override;
  void flush(ScreenGrid& grid) override;
  void finish(ScreenGrid& grid) noexcept override;

 private:
  void drawFrame(ScreenGrid& grid);
  void showCursor(bool visible) noexcept;

  HANDLE output_;
  std::unique_ptr<ConsoleState> state_;
  bool ownsOutput_;
  SHORT left_ = 0;  // the window's top left cell in the screen buffer
  SHORT top_ = 0;
  int rows_ = 25;
  int columns_ = kScreenColumns;
  DWORD cursorSize_ = 25;
  std::uint64_t lastFrame_ = 0;
  bool anyFrame_ = false;
  bool finished_ = false;
  int shownCursorRow_ = 0;
  int shownCursorColumn_ = 0;
  std::vector<CHAR_INFO> cells_;
};

}  // namespace dorvane::platform

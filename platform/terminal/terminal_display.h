// The screen grid shown on a terminal: the terminal's own main screen, drawn
// at absolute positions, only the cells that changed, one write per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/terminal/frame_deadline.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform {

struct TerminalSize {
  int rows = 25;
  int columns = 80;
};

// The size of the terminal open at `fd`; 25 rows and 80 columns for what
// the terminal does not tell.
[[nodiscard]] TerminalSize readTerminalSize(int fd) noexcept;

class TerminalDisplay final : public Display {
 public:
  // Frames never come closer together than this, except for flush and finish.
  static constexpr std::int64_t kFrameMilliseconds = 20;

  // Sends frames to `output`. With `restoreFd` >= 0 the reset of colours,
  // autowrap and cursor is also armed for the ending signals, written to
  // that descriptor.
  TerminalDisplay(std::unique_ptr<TerminalOutput> output, TerminalSize size, Clock clock, int restoreFd = -1);
  // The same, paced by `nextFrame` (makeFrameTimer() on the real host).
  TerminalDisplay(std::unique_ptr<TerminalOutput> output, TerminalSize size, std::unique_ptr<FrameDeadline> nextFrame,
                  int restoreFd = -1);
  ~TerminalDisplay() override;

  [[nodiscard]] int rows() const override { return rows_; }
  void update(ScreenGrid& grid) override;
  void flush(ScreenGrid& grid) override;
  // Draws the last frame, leaves the cursor at the console's cursor with
  // colours reset, autowrap on and the cursor shown, and puts back the
  // terminal modes the keyboard changed.
  void finish(ScreenGrid& grid) noexcept override;

 private:
  void drawFrame(ScreenGrid& grid, bool last);
  void appendCells(ScreenGrid& grid, bool& cursorHidden);
  void appendMoveTo(int row, int column);
  void appendColours(std::uint8_t attribute);
  void armReset();
  [[nodiscard]] bool cursorMoved(const ScreenGrid& grid) const;
  [[nodiscard]] std::pair<int, int> cursorPlace(const ScreenGrid& grid) const;

  std::unique_ptr<TerminalOutput> output_;
  int rows_;
  int terminalColumns_;
  int columns_;  // the grid columns that fit on the terminal
  std::unique_ptr<FrameDeadline> nextFrame_;
  int restoreFd_;

  std::vector<Cell> shown_;  // what the terminal shows, row by row
  bool firstFrame_ = true;
  int shownAttribute_ = -1;
  int terminalRow_ = 0;  // where the terminal's cursor stands; 0: unknown
  int terminalColumn_ = 0;
  int shownCursorRow_ = 0;  // where the visible cursor was last put
  int shownCursorColumn_ = 0;
  bool resetArmed_ = false;
  bool finished_ = false;
  bool lost_ = false;  // a write failed: the terminal is gone
  std::string frame_;
};

}  // namespace dorvane::platform

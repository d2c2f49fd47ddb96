// The screen grid shown on a terminal: the terminal's own main screen, drawn
// at absolute positions with the sequences its terminfo entry gives, only
// the cells that changed, one write per frame, and never faster than the
// terminal takes them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_handle.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform {

struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
};

// The size of the terminal open at `fd`; 25 rows and 80 columns for what
// the terminal does not tell.
[[nodiscard]] TerminalSize readTerminalSize(int fd) noexcept;

// How a terminal display draws, beyond its output and its pacing.
struct TerminalLook {
  TerminalCapabilities capabilities = TerminalCapabilities::ansi();
  GlyphTable glyphs = GlyphTable::utf8();
  // Reads the size again after a resize; empty: the size never changes.
  std::function<TerminalSize()> readSize;
};

class TerminalDisplay final : public Display {
 public:
  // Sends frames to `output` on the terminal of `terminal`, which keeps the
  // reset of colours, autowrap and cursor for a stop and the endings. The
  // frames are paced by the terminal's frame timer, or by `clock` where it
  // has none.
  TerminalDisplay(std::unique_ptr<TerminalOutput> output, TerminalSize size, Clock clock, TerminalLook look = {},
                  TerminalHandle& terminal = terminalWithoutSession());
  ~TerminalDisplay() override;

  [[nodiscard]] int rows() const override { return rows_; }
  // A frame when one is due and the terminal has taken the last; otherwise
  // the changes wait for a later frame. After a resume or a resize the
  // whole screen is drawn again. Between frames, updateMayAct() is clear
  // until the next frame is due, where the frame timer tells.
  void update(ScreenGrid& grid) override;
  // The same without waiting for the frame time.
  void flush(ScreenGrid& grid) override;
  // Waits for the terminal to take everything, draws the last frame whole,
  // gives the rows below the last one used the terminal's own colours again,
  // leaves the cursor at the console's cursor with colours reset, autowrap
  // on and the cursor shown. The terminal's modes are its session's.
  void finish(ScreenGrid& grid) noexcept override;

 private:
  // A frame of what changed, when the run holds the terminal and the
  // terminal has taken the last one; false when either refused.
  [[nodiscard]] bool drawChanges(ScreenGrid& grid);
  void drawFrame(ScreenGrid& grid, bool last);
  // The next frame clears the terminal and draws every cell, at the size
  // the terminal has now.
  void startOver();
  void appendCells(ScreenGrid& grid, bool& cursorHidden);
  void appendCell(Cell cell, int row, int column, bool& cursorHidden);
  void appendBottomRightCell(ScreenGrid& grid, int row, bool& cursorHidden);
  [[nodiscard]] Cell& shownCell(int row, int column);
  void appendMoveTo(int row, int column);
  [[nodiscard]] bool placeBelowText(int lastRowUsed, int& row, int& column) const;
  void appendDefaultColoursBelow(int lastRowUsed);
  void appendColours(std::uint8_t attribute);
  void armReset();
  [[nodiscard]] std::pair<int, int> cursorPlace(const ScreenGrid& grid) const;
  void takeSize(TerminalSize size);
  // The next frame a frame time from now: update() is passed over until
  // then, where the frame timer tells when.
  void waitAFrame() noexcept;
  // True once the frame time has passed: the timer has set updateMayAct(),
  // or else the clock tells.
  [[nodiscard]] bool frameDue() const;
  // No frame goes out any more.
  void stopFrames() noexcept;

  std::unique_ptr<TerminalOutput> output_;
  int rows_;          // of the grid, fixed for the run
  int terminalRows_;  // of the terminal now
  int terminalColumns_;
  int columns_;  // the grid columns that fit on the terminal
  Clock clock_;
  std::int64_t frameDue_ = 0;  // where the clock paces the frames
  bool timerPaces_ = false;    // the frame timer sets updateMayAct() once the frame is due
  TerminalLook look_;
  TerminalHandle& terminal_;

  std::vector<Cell> shown_;  // what the terminal shows, row by row
  bool firstFrame_ = true;
  int shownAttribute_ = -1;
  int terminalRow_ = 0;  // where the terminal's cursor stands; 0: unknown
  int terminalColumn_ = 0;
  int shownCursorRow_ = 0;  // where the visible cursor was last put
  int shownCursorColumn_ = 0;
  int shownLastUsedRow_ = 0;  // where the screen's text ends, for a signal ending
  bool resetArmed_ = false;
  bool finished_ = false;
  bool lost_ = false;  // a frame was refused
  std::string frame_;
};

}  // namespace dorvane::platform

#include "platform/terminal/terminal_display.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sys/ioctl.h>
#include <utility>

#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal_restore.h"

namespace dorvane::platform {
namespace {

// Escape sequences the display sends.
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// Autowrap off: a narrow terminal clips the row, and the bottom-right cell
// never scrolls the screen.
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kClearScreen = "\x1b[2J";
// CAN: ends a sequence that a signal cut short, before the reset follows.
constexpr std::string_view kCancelSequence = "\x18";

// ANSI colour numbers in the order of the PC palette, whose 1 is blue,
// 3 cyan, 4 red and 6 brown.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  out.append(digits.data(), result.ptr);
}

// CUP: the cursor to `row`, `column` (both from 1).
void appendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  appendNumber(out, row);
  out += ';';
  appendNumber(out, column);
  out += 'H';
}

}  // namespace

TerminalSize readTerminalSize(int fd) noexcept {
  TerminalSize size;
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0) {
    if (ws.ws_row > 0) size.rows = ws.ws_row;
    if (ws.ws_col > 0) size.columns = ws.ws_col;
  }
  return size;
}

TerminalDisplay::TerminalDisplay(std::unique_ptr<TerminalOutput> output, TerminalSize size, Clock clock,
                                 int restoreFd)
    : TerminalDisplay(std::move(output), size, std::make_unique<ClockDeadline>(std::move(clock)), restoreFd) {}

TerminalDisplay::TerminalDisplay(std::unique_ptr<TerminalOutput> output, TerminalSize size,
                                 std::unique_ptr<FrameDeadline> nextFrame, int restoreFd)
    : output_(std::move(output)),
      rows_(size.rows > 0 ? size.rows : 25),
      terminalColumns_(size.columns > 0 ? size.columns : kScreenColumns),
      columns_(std::min(terminalColumns_, kScreenColumns)),
      nextFrame_(std::move(nextFrame)),
      restoreFd_(restoreFd) {}

TerminalDisplay::~TerminalDisplay() {
  if (resetArmed_) restore::restoreScreen();
}

void TerminalDisplay::update(ScreenGrid& grid) {
  if (finished_ || lost_) return;
  // The deadline first: during fast output it is the one test that fails.
  if (!firstFrame_ && !nextFrame_->passed()) return;
  if (!grid.anyChanged() && !cursorMoved(grid)) return;
  drawFrame(grid, false);
}

void TerminalDisplay::flush(ScreenGrid& grid) {
  if (finished_ || lost_) return;
  if (!firstFrame_ && !grid.anyChanged() && !cursorMoved(grid)) return;
  drawFrame(grid, false);
}

void TerminalDisplay::finish(ScreenGrid& grid) noexcept {
  if (finished_) return;
  finished_ = true;
  if (!lost_) {
    try {
      drawFrame(grid, true);
      if (resetArmed_) restore::disarmScreen();
      resetArmed_ = false;
    } catch (...) {
      // The terminal refused the last frame; the armed reset is tried below.
    }
  }
  if (resetArmed_) restore::restoreScreen();
  resetArmed_ = false;
  restore::restoreModes();
  restore::restoreFileStatus();
}

std::pair<int, int> TerminalDisplay::cursorPlace(const ScreenGrid& grid) const {
  // Column 0 is the pending-wrap mark: the cursor shows in column 1.
  const int row = std::clamp(grid.cursorRow, 1, std::min(grid.rows(), rows_));
  const int column = std::clamp(grid.cursorColumn, 1, columns_);
  return {row, column};
}

bool TerminalDisplay::cursorMoved(const ScreenGrid& grid) const {
  return cursorPlace(grid) != std::pair{shownCursorRow_, shownCursorColumn_};
}

void TerminalDisplay::drawFrame(ScreenGrid& grid, bool last) {
  frame_.clear();
  bool cursorHidden = false;
  if (firstFrame_) {
    shown_.assign(static_cast<std::size_t>(grid.rows() * kScreenColumns), Cell{});
    frame_ += kAutowrapOff;
    frame_ += kHideCursor;
    frame_ += kResetColours;
    frame_ += kClearScreen;
    cursorHidden = true;
    shownAttribute_ = -1;
    terminalRow_ = 0;
    grid.markAllChanged();
  }
  appendCells(grid, cursorHidden);
  const auto [row, column] = cursorPlace(grid);
  if (row != terminalRow_ || column != terminalColumn_) appendMoveTo(row, column);
  if (last) {
    frame_ += kResetColours;
    frame_ += kAutowrapOn;
    frame_ += kShowCursor;
  } else if (cursorHidden) {
    frame_ += kShowCursor;
  }
  try {
    if (!frame_.empty()) output_->send(frame_);
  } catch (...) {
    lost_ = true;
    throw;
  }
  grid.clearChanged();
  firstFrame_ = false;
  if (!last) nextFrame_->start(kFrameMilliseconds);
  if (row != shownCursorRow_ || column != shownCursorColumn_ || !resetArmed_) {
    shownCursorRow_ = row;
    shownCursorColumn_ = column;
    if (!last) armReset();
  }
}

void TerminalDisplay::appendCells(ScreenGrid& grid, bool& cursorHidden) {
  const int lastRow = std::min({grid.lastChanged(), grid.rows(), rows_});
  for (int row = std::max(grid.firstChanged(), 1); row <= lastRow; ++row) {
    for (int column = 1; column <= columns_; ++column) {
      const Cell cell = grid.at(row, column);
      Cell& shown = shown_[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
      if (!firstFrame_ && cell == shown) continue;
      if (!cursorHidden) {
        frame_ += kHideCursor;
        cursorHidden = true;
      }
      if (row != terminalRow_ || column != terminalColumn_) appendMoveTo(row, column);
      if (cell.attribute != shownAttribute_) appendColours(cell.attribute);
      frame_ += cp437Glyph(cell.character);
      shown = cell;
      // With autowrap off the cursor stays put in the terminal's last column.
      terminalColumn_ = column < terminalColumns_ ? column + 1 : 0;
    }
  }
}

void TerminalDisplay::appendMoveTo(int row, int column) {
  appendCursorPosition(frame_, row, column);
  terminalRow_ = row;
  terminalColumn_ = column;
}

void TerminalDisplay::appendColours(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  // Reset first, so that a blink of the previous colour does not carry over.
  frame_ += "\x1b[0;";
  appendNumber(frame_, (foreground < 8 ? 30 : 90) + kAnsiOfPc[static_cast<std::size_t>(foreground & 7)]);
  frame_ += ';';
  appendNumber(frame_, 40 + kAnsiOfPc[static_cast<std::size_t>(background)]);
  if ((attribute & 0x80) != 0) frame_ += ";5";
  frame_ += 'm';
  shownAttribute_ = attribute;
}

void TerminalDisplay::armReset() {
  if (restoreFd_ < 0) return;
  std::string reset;
  reset += kCancelSequence;
  reset += kResetColours;
  appendCursorPosition(reset, shownCursorRow_, shownCursorColumn_);
  reset += kAutowrapOn;
  reset += kShowCursor;
  restore::armScreen(restoreFd_, reset);
  resetArmed_ = true;
}

}  // namespace dorvane::platform

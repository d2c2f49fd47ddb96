#include "platform/terminal/terminal_display.h"

#include <sys/ioctl.h>
#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/screen_text.h"

namespace dorvane::platform {
namespace {

// CAN: ends a sequence that a signal cut short, before the reset follows.
constexpr std::string_view kCancelSequence = "\x18";
// CR LF: the start of the next row, scrolling at the bottom.
constexpr std::string_view kNextRowStart = "\r\n";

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
                                 TerminalLook look, TerminalHandle& terminal)
    : output_(std::move(output)),
      rows_(size.rows > 0 ? size.rows : kScreenRows),
      clock_(std::move(clock)),
      look_(std::move(look)),
      terminal_(terminal) {
  takeSize(size);
}

// A reset left kept is written by the session as it finishes.
TerminalDisplay::~TerminalDisplay() { terminal_.stopFrameTimer(); }

void TerminalDisplay::takeSize(TerminalSize size) {
  terminalRows_ = size.rows > 0 ? size.rows : kScreenRows;
  terminalColumns_ = size.columns > 0 ? size.columns : kScreenColumns;
  columns_ = std::min(terminalColumns_, kScreenColumns);
}

void TerminalDisplay::startOver() {
  if (look_.readSize) takeSize(look_.readSize());
  firstFrame_ = true;
  setUpdateMayAct(!finished_ && !lost_);
}

void TerminalDisplay::waitAFrame() noexcept {
  // Cleared before the timer runs: its signal sets it again.
  setUpdateMayAct(false);
  frameDue_ = clock_() + kFrameMilliseconds;
  timerPaces_ = terminal_.startFrameTimer(kFrameMilliseconds, &updateMayActFlag());
  // A whole screen owed is tried at every quiet point, as a first frame is.
  if (!timerPaces_ || firstFrame_) setUpdateMayAct(true);
}

bool TerminalDisplay::frameDue() const { return timerPaces_ ? updateMayAct() : clock_() >= frameDue_; }

void TerminalDisplay::update(ScreenGrid& grid) {
  if (finished_ || lost_) return setUpdateMayAct(false);
  // The frame time first: during fast output it is the one test that fails.
  // A redraw asked for, a return to the foreground and the changes are all
  // looked at once a frame is due: until then, with a timer, the console
  // passes update() over.
  if (!firstFrame_ && !frameDue()) return;
  // A terminal that is the shell's (or gone), or that has not taken the
  // last frame, is tried again a frame later, so that the frame rate
  // follows what the link carries.
  if (!drawChanges(grid)) waitAFrame();
}

// A terminal that takes nothing is not waited for: the caller flushes
// again while it waits for a key.
void TerminalDisplay::flush(ScreenGrid& grid) {
  if (!finished_ && !lost_) (void)drawChanges(grid);
}

bool TerminalDisplay::drawChanges(ScreenGrid& grid) {
  if (!terminal_.inForeground()) return false;
  if (terminal_.takeRedraw()) startOver();
  const bool cursorMoved = cursorPlace(grid) != std::pair{shownCursorRow_, shownCursorColumn_};
  if (!firstFrame_ && !grid.anyChanged() && !cursorMoved) return true;
  if (!output_->ready()) return false;
  drawFrame(grid, false);
  return true;
}

void TerminalDisplay::finish(ScreenGrid& grid) noexcept {
  if (finished_) return;
  finished_ = true;
  terminal_.stopFrameTimer();
  setUpdateMayAct(false);
  // The final screen is shown in the foreground only: a run that ends in
  // the background waits stopped until it is brought back.
  terminal_.waitForForeground();
  // A resize just before the end still gets the whole screen at its size.
  if (terminal_.takeRedraw()) startOver();
  if (!lost_) {
    try {
      // Waiting for the terminal is a quiet point too: Ctrl+Z still stops.
      const auto quietPoint = [this] { (void)terminal_.inForeground(); };
      output_->drain(quietPoint);
      drawFrame(grid, true);
      output_->drain(quietPoint);
      terminal_.releaseScreen(false);
      resetArmed_ = false;
    } catch (...) {
      // The terminal refused the last frame; the kept reset is tried below.
    }
  }
  if (resetArmed_) terminal_.releaseScreen(true);
  resetArmed_ = false;
}

std::pair<int, int> TerminalDisplay::cursorPlace(const ScreenGrid& grid) const {
  // Column 0 is the pending-wrap mark: the cursor shows in column 1.
  const int row = std::clamp(grid.cursorRow, 1, std::min(grid.rows(), terminalRows_));
  const int column = std::clamp(grid.cursorColumn, 1, columns_);
  return {row, column};
}

void TerminalDisplay::drawFrame(ScreenGrid& grid, bool last) {
  const TerminalCapabilities& caps = look_.capabilities;
  frame_.clear();
  bool cursorHidden = false;
  if (firstFrame_) {
    shown_.assign(static_cast<std::size_t>(grid.rows() * kScreenColumns), Cell{});
    frame_ += caps.autowrapOff;
    frame_ += caps.hideCursor;
    frame_ += caps.resetAttributes;
    frame_ += caps.clearScreen;
    cursorHidden = true;
    shownAttribute_ = -1;
    terminalRow_ = 0;
    grid.markAllChanged();
  }
  appendCells(grid, cursorHidden);
  const int lastRowUsed = std::min(lastUsedRow(grid), terminalRows_);
  if (last) appendDefaultColoursBelow(lastRowUsed);
  auto [row, column] = cursorPlace(grid);
  const bool rowBelowScreen = last && placeBelowText(lastRowUsed, row, column);
  if (row != terminalRow_ || column != terminalColumn_) appendMoveTo(row, column);
  if (last) {
    frame_ += caps.resetAttributes;
    if (rowBelowScreen) frame_ += kNextRowStart;  // scrolls, in the terminal's own colours
    frame_ += caps.autowrapOn;
    frame_ += caps.showCursor;
  } else if (cursorHidden) {
    frame_ += caps.showCursor;
  }
  try {
    if (!frame_.empty()) output_->send(frame_);
  } catch (const std::system_error& error) {
    // No frame follows a refused one. A terminal that is gone (hung up, its
    // other side closed) lets the run go on as with no terminal.
    stopFrames();
    if (error.code().value() != EIO && error.code().value() != ENXIO) throw;
    terminal_.terminalLost();
    return;
  }
  grid.clearChanged();
  firstFrame_ = false;
  if (!last) waitAFrame();
  if (row != shownCursorRow_ || column != shownCursorColumn_ || lastRowUsed != shownLastUsedRow_ || !resetArmed_) {
    shownCursorRow_ = row;
    shownCursorColumn_ = column;
    shownLastUsedRow_ = lastRowUsed;
    if (!last) armReset();
  }
}

void TerminalDisplay::stopFrames() noexcept {
  lost_ = true;
  terminal_.stopFrameTimer();
  setUpdateMayAct(false);
}

void TerminalDisplay::appendCells(ScreenGrid& grid, bool& cursorHidden) {
  const int lastRow = std::min({grid.lastChanged(), grid.rows(), terminalRows_});
  for (int row = std::max(grid.firstChanged(), 1); row <= lastRow; ++row) {
    // Where the cursor wraps by itself, writing the bottom right cell would
    // scroll the screen: it is put in place by an insert instead.
    const bool bottomRight =
        look_.capabilities.wrapsUnstoppably && row == terminalRows_ && columns_ == terminalColumns_;
    const int lastColumn = bottomRight ? columns_ - 1 : columns_;
    for (int column = 1; column <= lastColumn; ++column) {
      const Cell cell = grid.at(row, column);
      Cell& shown = shownCell(row, column);
      if (!firstFrame_ && cell == shown) continue;
      appendCell(cell, row, column, cursorHidden);
      shown = cell;
    }
    if (bottomRight && look_.capabilities.canInsert() &&
        (firstFrame_ || grid.at(row, columns_) != shownCell(row, columns_))) {
      appendBottomRightCell(grid, row, cursorHidden);
    }
  }
}

Cell& TerminalDisplay::shownCell(int row, int column) {
  return shown_[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
}

void TerminalDisplay::appendCell(Cell cell, int row, int column, bool& cursorHidden) {
  if (!cursorHidden) {
    frame_ += look_.capabilities.hideCursor;
    cursorHidden = true;
  }
  if (row != terminalRow_ || column != terminalColumn_) appendMoveTo(row, column);
  if (cell.attribute != shownAttribute_) appendColours(cell.attribute);
  frame_ += look_.glyphs[cell.character];
  // In the terminal's last column the cursor's place is not certain.
  terminalColumn_ = column < terminalColumns_ ? column + 1 : 0;
}

// The last cell is written one column to its left, and its left neighbour
// is then inserted before it, which pushes it into the last column without
// the cursor ever passing the edge.
void TerminalDisplay::appendBottomRightCell(ScreenGrid& grid, int row, bool& cursorHidden) {
  const TerminalCapabilities& caps = look_.capabilities;
  const Cell last = grid.at(row, columns_);
  const Cell neighbour = grid.at(row, columns_ - 1);
  appendCell(last, row, columns_ - 1, cursorHidden);
  appendMoveTo(row, columns_ - 1);
  if (neighbour.attribute != shownAttribute_) appendColours(neighbour.attribute);
  if (!caps.insertCharacter.empty()) {
    frame_ += caps.insertCharacter;
    frame_ += look_.glyphs[neighbour.character];
  } else {
    frame_ += caps.insertModeOn;
    frame_ += look_.glyphs[neighbour.character];
    frame_ += caps.insertModeOff;
  }
  shownCell(row, columns_ - 1) = neighbour;
  shownCell(row, columns_) = last;
  terminalRow_ = 0;  // where an insert leaves the cursor differs among terminals
}

void TerminalDisplay::appendMoveTo(int row, int column) {
  frame_ += look_.capabilities.moveTo(row, column);
  terminalRow_ = row;
  terminalColumn_ = column;
}

// Every designed end leaves the cursor at the start of a row below all that
// was written; only the break key, which can come at any write, leaves it
// elsewhere (inside the progress row, after a question). There the end puts
// it at the start of the row below the last one used, as an ending signal
// does, so that the shell's next line starts on a row of its own. True when
// that row is below the terminal's last one: the caller scrolls.
bool TerminalDisplay::placeBelowText(int lastRowUsed, int& row, int& column) const {
  if (row > lastRowUsed && column == 1) return false;
  column = 1;
  if (lastRowUsed < terminalRows_) {
    row = lastRowUsed + 1;
    return false;
  }
  row = terminalRows_;
  return true;
}

// At an end, what the run wrote stays, and the rows below it are the
// shell's again, in the terminal's own colours.
void TerminalDisplay::appendDefaultColoursBelow(int lastRowUsed) {
  const int below = lastRowUsed + 1;
  if (below > terminalRows_ || look_.capabilities.clearToEnd.empty()) return;
  appendMoveTo(below, 1);
  frame_ += look_.capabilities.resetAttributes;
  frame_ += look_.capabilities.clearToEnd;
  shownAttribute_ = -1;
}

void TerminalDisplay::appendColours(std::uint8_t attribute) {
  frame_ += look_.capabilities.attributes(attribute);
  shownAttribute_ = attribute;
}

void TerminalDisplay::armReset() {
  const TerminalCapabilities& caps = look_.capabilities;
  std::string look;
  look += kCancelSequence;
  look += caps.resetAttributes;
  look += caps.autowrapOn;
  look += caps.showCursor;
  // After a signal from outside, the shell's message goes on a row of its
  // own below the screen, which stays as it was.
  std::string below = caps.moveTo(std::max(shownLastUsedRow_, 1), 1);
  if (shownLastUsedRow_ > 0) below += kNextRowStart;
  below += caps.clearToEnd;  // the rows below in the terminal's own colours
  terminal_.keepScreenReset(look, caps.moveTo(shownCursorRow_, shownCursorColumn_), below);
  resetArmed_ = true;
}

}  // namespace dorvane::platform

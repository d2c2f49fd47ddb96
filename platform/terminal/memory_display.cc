#include "platform/terminal/memory_display.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace dorvane::platform {

void MemoryDisplay::sendNew(const std::string& text) {
  // What went out is never taken back: when the screen has changed above
  // it (a scroll), the rest waits for the end. Nothing waits for a terminal
  // that has not taken the last text: what is new goes out with the next.
  if (text.size() <= sent_.size() || !text.starts_with(sent_) || !terminal_.inForeground() || !output_->ready()) {
    return;
  }
  try {
    output_->send(std::string_view(text).substr(sent_.size()));
  } catch (const std::system_error& error) {
    // A terminal that is gone (hung up, its other side closed): the run
    // goes on as with no terminal.
    if (error.code().value() != EIO && error.code().value() != ENXIO) throw;
    lost_ = true;
    terminal_.terminalLost();
    return;
  }
  sent_ = text;
}

void MemoryDisplay::sendFinishedRows(const ScreenGrid& grid) {
  if (finished_ || lost_ || !terminal_.inForeground()) return;  // asked again at the next row
  sentUpToRow_ = grid.cursorRow;
  // The text before the cursor up to the start of its row (no glyph is a
  // line feed).
  const std::string text = textBeforeCursor(grid, glyphs_.glyphOf());
  sendNew(text.substr(0, text.rfind('\n') + 1));
}

void MemoryDisplay::flush(ScreenGrid& grid) {
  if (!showWhileWaiting_) terminal_.showGrid(&grid);
  if (!showWhileWaiting_ || finished_ || lost_) return;
  sendNew(textBeforeCursor(grid, glyphs_.glyphOf()));
}

void MemoryDisplay::finish(ScreenGrid& grid) noexcept {
  if (std::exchange(finished_, true)) return;
  // The text goes out whole below; a signal from here on ends the run
  // without a second copy (unless a later quiet point shows the grid again).
  terminal_.showGrid(nullptr);
  setUpdateMayAct(true);
  // On a terminal, the end shows in the foreground only.
  if (showWhileWaiting_) terminal_.waitForForeground();
  if (lost_) return;
  try {
    // What follows the text sent; all of it, on a new line, if the screen changed above.
    const std::string text = screenText(grid, glyphs_.glyphOf());
    output_->send(text.starts_with(sent_) ? text.substr(sent_.size()) : "\n" + text);
    // Waiting for the terminal is a quiet point too: Ctrl+Z still stops.
    output_->drain([this] { (void)terminal_.inForeground(); });
  } catch (...) {
    // Standard error or the terminal is gone or full: the run ends all the same.
  }
}

}  // namespace dorvane::platform

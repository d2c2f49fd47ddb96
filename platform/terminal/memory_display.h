// The screen without a terminal that can draw it (cron, a service, setsid,
// or a terminal that cannot address the cursor or is narrower than 80
// columns): the grid lives in memory only, and at the end of the run its
// text goes out once, as plain lines without any escape sequence.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/screen_text.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/terminal_handle.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform {

class MemoryDisplay final : public Display {
 public:
  static constexpr int kRows = kScreenRows;

  // The text goes to `output`: standard error with no terminal, or the
  // terminal itself. On a terminal (`showWhileWaiting`) each row goes out as
  // soon as the cursor leaves it, and the text written so far before the
  // program waits for a key, so that the operator sees the run go on and
  // the question; the end then adds only what follows. Nothing waits for a
  // terminal that takes nothing (only the end does, at quiet points), and
  // nothing goes out while the run is in the background of `terminal`, which
  // also puts the text out on an ending signal where it traces them.
  explicit MemoryDisplay(std::unique_ptr<TerminalOutput> output, GlyphTable glyphs = GlyphTable::utf8(),
                         bool showWhileWaiting = false, TerminalHandle& terminal = terminalWithoutSession())
      : output_(std::move(output)),
        glyphs_(std::move(glyphs)),
        showWhileWaiting_(showWhileWaiting),
        terminal_(terminal) {}
  ~MemoryDisplay() override { terminal_.showGrid(nullptr); }

  [[nodiscard]] int rows() const override { return kRows; }
  // On a terminal, asked at every record: one comparison while the cursor
  // stays on its row. With no terminal the grid is shown to the session,
  // for an ending signal's text; the console's grid stays where it is for
  // the run, so nothing is left to do until the end.
  void update(ScreenGrid& grid) override {
    if (!showWhileWaiting_) {
      terminal_.showGrid(&grid);
      setUpdateMayAct(finished_);
      return;
    }
    if (grid.cursorRow != sentUpToRow_) sendFinishedRows(grid);
  }
  void flush(ScreenGrid& grid) override;
  void finish(ScreenGrid& grid) noexcept override;

 private:
  // Sends what `text` adds to what went out already.
  void sendNew(const std::string& text);
  void sendFinishedRows(const ScreenGrid& grid);

  std::unique_ptr<TerminalOutput> output_;
  GlyphTable glyphs_;
  bool showWhileWaiting_;
  TerminalHandle& terminal_;
  std::string sent_;     // the text put out so far
  int sentUpToRow_ = 1;  // the cursor's row when rows were last sent
  bool finished_ = false;
  bool lost_ = false;  // the terminal is gone
};

}  // namespace dorvane::platform

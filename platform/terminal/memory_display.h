// The screen without a terminal that can draw it (cron, a service, setsid,
// or a terminal that cannot address the cursor or is narrower than 80
// columns): the grid lives in memory only, and at the end of the run its
// text goes out once, as plain lines without any escape sequence.
#pragma once

#include <memory>
#include <string>

#include "platform/cp437/screen_text.h"
#include "platform/display.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/signal_trace.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform {

// The grid's text (as platform/cp437/screen_text.h gives it) in the glyphs
// of `glyphs`.
[[nodiscard]] std::string screenText(const ScreenGrid& grid, const GlyphTable& glyphs);

class MemoryDisplay final : public Display {
 public:
  static constexpr int kRows = 25;

  // The text goes to `output`: standard error with no terminal, or the
  // terminal itself. On a terminal (`showWhileWaiting`) the text written so
  // far also goes out before the program waits for a key, so that the
  // operator sees the question; the end then adds only what follows.
  explicit MemoryDisplay(std::unique_ptr<TerminalOutput> output, GlyphTable glyphs = GlyphTable::utf8(),
                         bool showWhileWaiting = false)
      : output_(std::move(output)), glyphs_(std::move(glyphs)), showWhileWaiting_(showWhileWaiting) {}

  MemoryDisplay(const MemoryDisplay&) = delete;
  MemoryDisplay& operator=(const MemoryDisplay&) = delete;
  ~MemoryDisplay() override;

  // With no terminal: SIGTERM, SIGHUP, SIGINT and SIGQUIT put the screen's
  // text so far on `fd` before they end the run (see signal_trace.h).
  void traceSignalsTo(int fd);

  [[nodiscard]] int rows() const override { return kRows; }
  void update(ScreenGrid& grid) override { signaltrace::showGrid(grid); }
  void flush(ScreenGrid& grid) override;
  void finish(ScreenGrid& grid) noexcept override;

 private:
  std::unique_ptr<TerminalOutput> output_;
  GlyphTable glyphs_;
  bool showWhileWaiting_;
  std::string sent_;  // the text put out so far
  bool finished_ = false;
  bool tracing_ = false;
};

}  // namespace dorvane::platform

// The screen on a terminal that can be drawn on but is narrower than 80
// columns: its text, as a terminal that cannot be drawn on gets it, until
// the window is made 80 columns or wider; from the next frame on, the full
// screen, drawn whole.
#pragma once

#include <functional>
#include <memory>

#include "platform/display.h"
#include "platform/terminal/terminal_handle.h"

namespace dorvane::platform {

class WideningDisplay final : public Display {
 public:
  // `text` shows the screen while the terminal is narrow. After a resize,
  // `openScreen` gives the display that draws the full screen, for a grid
  // of `text`'s rows, or nothing while it does not fit. Resizes are told
  // by `terminal`, as a redraw owed.
  WideningDisplay(std::unique_ptr<Display> text, std::function<std::unique_ptr<Display>()> openScreen,
                  TerminalHandle& terminal);

  [[nodiscard]] int rows() const override { return shown_->rows(); }
  void update(ScreenGrid& grid) override { shown().update(grid); }
  void flush(ScreenGrid& grid) override { shown().flush(grid); }
  void finish(ScreenGrid& grid) noexcept override { shown_->finish(grid); }

 private:
  // The display to show the grid on now: one question while narrow, and
  // none once widened, when the full screen takes the redraws itself.
  Display& shown() {
    if (openScreen_ && terminal_.takeRedraw()) widenIfItFits();
    return *shown_;
  }
  void widenIfItFits();

  std::unique_ptr<Display> shown_;
  std::function<std::unique_ptr<Display>()> openScreen_;
  TerminalHandle& terminal_;
};

}  // namespace dorvane::platform

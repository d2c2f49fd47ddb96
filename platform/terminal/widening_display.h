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
  // `wideEnough` tells whether the full screen fits now; `openScreen` then
  // gives the display that draws it, for a grid of `text`'s rows.
  // Resizes are counted by `terminal`.
  WideningDisplay(std::unique_ptr<Display> text, std::function<bool()> wideEnough,
                  std::function<std::unique_ptr<Display>()> openScreen, TerminalHandle& terminal);

  [[nodiscard]] int rows() const override { return rows_; }
  // One comparison while no resize has come.
  void update(ScreenGrid& grid) override {
    if (seenResizes_ != terminal_.resizes()) widenIfItFits();
    shown_->update(grid);
  }
  void flush(ScreenGrid& grid) override;
  void finish(ScreenGrid& grid) noexcept override { shown_->finish(grid); }

 private:
  void widenIfItFits();

  std::unique_ptr<Display> shown_;
  int rows_;
  std::function<bool()> wideEnough_;
  std::function<std::unique_ptr<Display>()> openScreen_;
  TerminalHandle& terminal_;
  unsigned seenResizes_;
  bool widened_ = false;
};

}  // namespace dorvane::platform

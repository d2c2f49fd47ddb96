#include "platform/terminal/widening_display.h"

#include <utility>

namespace dorvane::platform {

WideningDisplay::WideningDisplay(std::unique_ptr<Display> text, std::function<std::unique_ptr<Display>()> openScreen,
                                 TerminalHandle& terminal)
    : shown_(std::move(text)), openScreen_(std::move(openScreen)), terminal_(terminal) {}

void WideningDisplay::widenIfItFits() {
  // The text shown so far stays above what the full screen clears; the
  // text display is dropped without its end, whose text the screen replaces.
  std::unique_ptr<Display> screen = openScreen_();
  if (!screen) return;
  shown_ = std::move(screen);
  openScreen_ = nullptr;
}

}  // namespace dorvane::platform

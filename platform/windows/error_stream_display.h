// The screen with no console (a service, a scheduled task, redirected
// handles): the grid lives in memory only, and at the end of the run its
// text goes once to standard error as plain lines.
#pragma once

#include <windows.h>

#include "platform/display.h"

namespace dorvane::platform {

class ErrorStreamDisplay final : public Display {
 public:
  static constexpr int kRows = 25;

  // The text goes to `output` (standard error; may be invalid, then it goes
  // nowhere). update() does nothing.
  explicit ErrorStreamDisplay(HANDLE output) noexcept : output_(output) {}

  [[nodiscard]] int rows() const override { return kRows; }
  void update(ScreenGrid& /*grid*/) override {}
  void flush(ScreenGrid& /*grid*/) override {}
  void finish(ScreenGrid& grid) noexcept override;

 private:
  HANDLE output_;
  bool finished_ = false;
};

}  // namespace dorvane::platform

// The screen and keyboard of the real host, chosen once at start: the
// controlling terminal when there is one, else memory and standard error.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/keyboard.h"

namespace dorvane::platform {

struct ConsoleHost {
  std::unique_ptr<Display> display;
  std::unique_ptr<Keyboard> keyboard;
};

// The display draws on the controlling terminal (never on standard output);
// without one, the screen's text goes to standard error at the end. Keys
// come from standard input: decoded in raw mode when it is a terminal, its
// bytes as they are otherwise.
[[nodiscard]] ConsoleHost openConsoleHost();

}  // namespace dorvane::platform

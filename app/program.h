// One whole run of the program on a given host: the real one from main, or a
// test's fakes.
#pragma once

#include <string_view>

#include "platform/host.h"

namespace dorvane::app {

// Runs the merge for the command-line tail and returns the exit status. The
// screen is handed back to the host (Display::finish) before it returns.
[[nodiscard]] int runProgram(std::string_view commandTail, platform::Host& host);

}  // namespace dorvane::app

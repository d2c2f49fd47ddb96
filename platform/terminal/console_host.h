// The screen and keyboard of the real host, chosen once at start: the
// controlling terminal when there is one, else memory and standard error.
#pragma once

#include <memory>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/terminal/terminal_session.h"

namespace dorvane::platform {

struct ConsoleHost {
  // The controlling terminal that the keyboard reads and the restore writes
  // to, with its modes, job control and signal dispositions (without a
  // terminal, standard input's key notice and the signal trace); declared
  // first, so that it is finished after both.
  std::unique_ptr<TerminalSession> session;
  std::unique_ptr<Display> display;
  std::unique_ptr<Keyboard> keyboard;
};

// With a controlling terminal, the screen and the keys are the terminal's
// (never standard input or output): the display draws on it with the
// sequences of its terminfo entry, or, where it cannot address the cursor
// or is narrower than 80 columns, writes the screen's text to it at the
// end. Without one, keys are standard input's bytes as they are and the
// screen's text goes to standard error at the end. Glyphs follow the
// codeset of the LC_CTYPE locale, which the caller has set.
[[nodiscard]] ConsoleHost openConsoleHost();

}  // namespace dorvane::platform

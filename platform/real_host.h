// The real host of this build: the POSIX one or the Windows one, whichever
// host folder the build links (dorvane_host). The program's entry, and the tests
// that need real files, reach the host only through these calls.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437/cp437.h"
#include "platform/display.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"

namespace dorvane::platform {

[[nodiscard]] std::unique_ptr<FileSystem> makeRealFileSystem();

struct RealConsole {
  // What else the host keeps open for both (a terminal's descriptor);
  // declared first, so that it goes after them.
  std::shared_ptr<void> resources;
  std::unique_ptr<Display> display;
  std::unique_ptr<Keyboard> keyboard;
};

// The screen and keyboard, chosen once at start: the host's own console or
// terminal when there is one (never standard output), else the screen in
// memory with its text on standard error at the end, and keys from
// standard input's bytes.
[[nodiscard]] RealConsole openRealConsole();

// The command-line tail as the process received it, after the program's
// name and without leading blanks, where the host keeps the command line
// whole; nothing where the host hands over only the arguments, whose tail
// the caller then joins from them.
[[nodiscard]] std::optional<std::string> processCommandTail();

// The tail as typed and as the screen shows it: on POSIX hosts the typed
// bytes are text in the locale's codeset, on Windows the UTF-8 form of the
// UTF-16 command line.
[[nodiscard]] TypedText showCommandTail(std::string_view typed);

}  // namespace dorvane::platform

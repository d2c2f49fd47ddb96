// The program's entry: the real host (POSIX files, the terminal or none), the
// command-line tail from the arguments, and the run.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/run_driver.h"
#include "platform/posix/posix_file_system.h"
#include "platform/terminal/console_host.h"

int main(int argc, char** argv) {
  // Only the character type: the terminal's glyphs follow its codeset.
  std::setlocale(LC_CTYPE, "");
  try {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    auto fileSystem = dorvane::platform::makePosixFileSystem();
    dorvane::platform::ConsoleHost consoleHost = dorvane::platform::openConsoleHost();
    dorvane::platform::Host host{*fileSystem, *consoleHost.display, *consoleHost.keyboard};
    return dorvane::app::runProgram(dorvane::app::commandTailOf(arguments), host);
  } catch (const std::exception&) {
    // Only setting up the host can fail before the run's own error trap is
    // armed; say so on standard error, never silently.
    std::fputs("dorvane: cannot set up the screen, keyboard or file system\n", stderr);
    return 1;
  }
}

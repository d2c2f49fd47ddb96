// The program's entry: the real host of this build (files, the console or
// none), the command-line tail, and the run.
#include <clocale>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/run_driver.h"
#include "platform/real_host.h"

int main(int argc, char** argv) {
  // Only the character type: the terminal's glyphs follow its codeset.
  std::setlocale(LC_CTYPE, "");
  try {
    std::string tail;
    if (std::optional<std::string> whole = dorvane::platform::processCommandTail()) {
      tail = std::move(*whole);
    } else {
      tail = dorvane::app::commandTailOf(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    }
    auto fileSystem = dorvane::platform::makeRealFileSystem();
    dorvane::platform::RealConsole console = dorvane::platform::openRealConsole();
    dorvane::platform::Host host{*fileSystem, *console.display, *console.keyboard};
    return dorvane::app::runProgram(tail, host);
  } catch (const std::exception&) {
    // Only setting up the host can fail before the run's own error trap is
    // armed; say so on standard error, never silently.
    std::fputs("dorvane: cannot set up the screen, keyboard or file system\n", stderr);
    return 1;
  }
}

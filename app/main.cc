// The program's entry: the real host of this build (files, the console or
// none), the command-line tail, and the run.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program.h"
#include "app/run_driver.h"
#include "app/version.h"
#include "platform/real_host.h"

namespace {

constexpr const char* kOutOfMemory = "dorvane: out of memory\n";

// The last resort when the language's runtime cannot go on: in practice
// when memory is so short that not even a failure can be raised (no room is
// left for the exception itself). One line and status 1, never an abort;
// exit() still puts the terminal back.
[[noreturn]] void endWithoutMemory() noexcept {
  std::fputs(kOutOfMemory, stderr);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(endWithoutMemory);
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    // A line nobody received is a failure, not a success.
    // "dorvane --version" is the one argument that is not a name.
    const std::string line = "dorvane " + std::string(dorvane::app::kVersionText) + "\n";
    return std::fputs(line.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Only the character type: the terminal's glyphs follow its codeset.
  std::setlocale(LC_CTYPE, "");
  try {
    std::string tail;
    if (std::optional<std::string> whole = dorvane::platform::processCommandTail()) {
      tail = std::move(*whole);
    } else {
      tail = dorvane::app::joinArgumentsAsTail(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    }
    auto fileSystem = dorvane::platform::makeRealFileSystem();
    dorvane::platform::RealConsole console = dorvane::platform::openRealConsole();
    dorvane::platform::Host host{*fileSystem, *console.display, *console.keyboard};
    return dorvane::app::runProgram(dorvane::platform::showCommandTail(tail), host);
  } catch (const std::bad_alloc&) {
    // Before the run's own error trap is armed: taking the arguments or
    // setting up the host found no memory.
    std::fputs(kOutOfMemory, stderr);
    return 1;
  } catch (const std::exception&) {
    // Only setting up the host can fail before the run's own error trap is
    // armed; say so on standard error, never silently.
    std::fputs("dorvane: cannot set up the screen, keyboard or file system\n", stderr);
    return 1;
  }
}

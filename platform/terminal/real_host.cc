// The real host on POSIX: the POSIX file system, the terminal (or none), and
// the arguments as the program's command line.
#include "platform/real_host.h"

#include <memory>
#include <utility>

#include "platform/posix/posix_file_system.h"
#include "platform/terminal/console_host.h"

namespace dorvane::platform {

std::unique_ptr<FileSystem> makeRealFileSystem() { return makePosixFileSystem(); }

RealConsole openRealConsole() {
  ConsoleHost host = openConsoleHost();
  return RealConsole{std::shared_ptr<TerminalSession>(std::move(host.session)), std::move(host.display),
                     std::move(host.keyboard)};
}

std::optional<std::string> processCommandTail() { return std::nullopt; }

}  // namespace dorvane::platform

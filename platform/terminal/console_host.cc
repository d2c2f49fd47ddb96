#include "platform/terminal/console_host.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/terminal/frame_deadline.h"
#include "platform/terminal/memory_display.h"
#include "platform/terminal/stream_keyboard.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform {

ConsoleHost openConsoleHost() {
  ConsoleHost host;
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    host.display = std::make_unique<TerminalDisplay>(std::make_unique<DescriptorOutput>(tty, true),
                                                     readTerminalSize(tty), makeFrameTimer(), tty);
  } else {
    host.display = std::make_unique<MemoryDisplay>(std::make_unique<DescriptorOutput>(STDERR_FILENO, false));
  }
  if (::isatty(STDIN_FILENO) == 1) {
    host.keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
  } else {
    host.keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  }
  return host;
}

}  // namespace dorvane::platform

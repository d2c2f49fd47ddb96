#include "platform/terminal/console_host.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/terminal/frame_deadline.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/memory_display.h"
#include "platform/terminal/stream_keyboard.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform {
namespace {

int openTerminal(int flags) { return ::open("/dev/tty", flags | O_NOCTTY | O_CLOEXEC); }

}  // namespace

OwnedDescriptor::~OwnedDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

ConsoleHost openConsoleHost() {
  ConsoleHost host;
  // Never blocking: no stop, signal or spell in the background can leave
  // the run asleep in a read of the terminal.
  const int tty = openTerminal(O_RDWR | O_NONBLOCK);
  if (tty < 0) {
    auto display = std::make_unique<MemoryDisplay>(std::make_unique<DescriptorOutput>(STDERR_FILENO, false),
                                                   GlyphTable::forLocale());
    display->traceSignalsTo(STDERR_FILENO);
    host.display = std::move(display);
    host.keyboard = std::make_unique<StreamKeyboard>(STDIN_FILENO);
    return host;
  }
  host.terminal = OwnedDescriptor(tty);
  // The keyboard's descriptor is the one the restore puts modes back on;
  // the frames get one of their own, which never blocks.
  host.keyboard = std::make_unique<TerminalKeyboard>(tty);
  const TerminalSize size = readTerminalSize(tty);
  std::optional<TerminalCapabilities> capabilities = capabilitiesFromEnvironment();
  const int frames = capabilities && size.columns >= kScreenColumns ? openTerminal(O_WRONLY) : -1;
  if (frames >= 0) {
    TerminalLook look{*std::move(capabilities), GlyphTable::forLocale(), [tty] { return readTerminalSize(tty); },
                      tty};
    host.display = std::make_unique<TerminalDisplay>(std::make_unique<TerminalWriter>(frames), size,
                                                     makeFrameTimer(), std::move(look));
  } else {
    host.display = std::make_unique<MemoryDisplay>(std::make_unique<DescriptorOutput>(tty, false),
                                                   GlyphTable::forLocale(), true);
  }
  return host;
}

}  // namespace dorvane::platform

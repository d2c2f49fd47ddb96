#include "platform/terminal/console_host.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/terminal/glyph_table.h"
#include "platform/terminal/memory_display.h"
#include "platform/terminal/stream_keyboard.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/widening_display.h"

namespace dorvane::platform {
namespace {

int openTerminal(int flags) { return ::open("/dev/tty", flags | O_NOCTTY | O_CLOEXEC); }

// The full screen on the terminal of `session`, for a grid of `rows` rows;
// nothing when the frames get no descriptor of their own.
std::unique_ptr<Display> openScreen(TerminalSession& session, TerminalCapabilities capabilities, TerminalSize size) {
  const int frames = openTerminal(O_WRONLY);
  if (frames < 0) return nullptr;
  const int tty = session.descriptor();
  TerminalLook look{std::move(capabilities), GlyphTable::forLocale(), [tty] { return readTerminalSize(tty); }};
  return std::make_unique<TerminalDisplay>(std::make_unique<TerminalWriter>(frames), size, session.frameTimer(),
                                           std::move(look), session);
}

std::unique_ptr<Display> openText(TerminalSession& session) {
  return std::make_unique<MemoryDisplay>(std::make_unique<DescriptorOutput>(session.descriptor(), false),
                                         GlyphTable::forLocale(), true, session);
}

}  // namespace

ConsoleHost openConsoleHost() {
  ConsoleHost host;
  // Never blocking: no stop, signal or spell in the background can leave
  // the run asleep in a read of the terminal.
  const int tty = openTerminal(O_RDWR | O_NONBLOCK);
  if (tty < 0) {
    host.session = TerminalSession::withoutTerminal(STDIN_FILENO);
    const GlyphTable glyphs = GlyphTable::forLocale();
    host.display = std::make_unique<MemoryDisplay>(std::make_unique<DescriptorOutput>(STDERR_FILENO, false), glyphs,
                                                   false, *host.session);
    host.session->traceSignalsTo(STDERR_FILENO, host.display->rows(), glyphs);
    host.keyboard = std::make_unique<StreamKeyboard>(host.session->keysDescriptor(), host.session->keyArrivals());
    return host;
  }
  host.session = std::make_unique<TerminalSession>(tty);
  // The keyboard's descriptor is the one the restore puts modes back on;
  // the frames get one of their own, which never blocks.
  host.keyboard =
      std::make_unique<TerminalKeyboard>(host.session->keysDescriptor(), host.session->keyArrivals(), *host.session);
  const TerminalSize size = readTerminalSize(tty);
  std::optional<TerminalCapabilities> capabilities = capabilitiesFromEnvironment();
  if (capabilities && size.columns >= kScreenColumns) host.display = openScreen(*host.session, *capabilities, size);
  if (host.display) return host;
  if (!capabilities) {
    host.display = openText(*host.session);
    return host;
  }
  // Narrow now: the text, and the full screen once the window is wide enough.
  std::unique_ptr<Display> text = openText(*host.session);
  const int rows = text->rows();
  host.display = std::make_unique<WideningDisplay>(
      std::move(text), [tty] { return readTerminalSize(tty).columns >= kScreenColumns; },
      // The session outlives the displays: it is declared before them.
      [session = host.session.get(), tty, rows, caps = *std::move(capabilities)] {
        std::unique_ptr<Display> screen = openScreen(*session, caps, {rows, readTerminalSize(tty).columns});
        // Drawn at the terminal's own size from the first frame.
        session->requestRedraw();
        return screen;
      },
      *host.session);
  return host;
}

}  // namespace dorvane::platform

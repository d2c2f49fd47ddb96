// The real host on POSIX: the POSIX file system, the terminal (or none), and
// the arguments as the program's command line.
#include "platform/real_host.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/posix_file_system.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/memory_display.h"
#include "platform/terminal/stream_keyboard.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/widening_display.h"

namespace dorvane::platform {
namespace {

int openTerminal(int flags) { return ::open("/dev/tty", flags | O_NOCTTY | O_CLOEXEC); }

// The full screen on `tty`, the terminal of `session`, for a grid of
// `size.rows` rows; nothing when the frames get no descriptor of their own.
std::unique_ptr<Display> openScreen(TerminalSession& session, int tty, TerminalCapabilities capabilities,
                                    TerminalSize size) {
  const int frames = openTerminal(O_WRONLY);
  if (frames < 0) return nullptr;
  TerminalLook look{std::move(capabilities), GlyphTable::forLocale(), [tty] { return readTerminalSize(tty); }};
  return std::make_unique<TerminalDisplay>(std::make_unique<TerminalWriter>(frames), size, monotonicMilliseconds,
                                           std::move(look), session);
}

}  // namespace

std::unique_ptr<FileSystem> makeRealFileSystem() { return makePosixFileSystem(); }

// The controlling terminal's screen and keys, never standard input's or
// output's: drawn with the sequences of its terminfo entry or, where it
// cannot address the cursor or is narrower than 80 columns, as the screen's
// text, in the glyphs of the LC_CTYPE locale, which the caller has set. The
// resources are the terminal session (without a terminal, standard input's
// key notice and the signal trace).
RealConsole openRealConsole() {
  RealConsole console;
  // Never blocking: no stop, signal or spell in the background can leave
  // the run asleep in a read of the terminal.
  const int tty = openTerminal(O_RDWR | O_NONBLOCK);
  if (tty < 0) {
    std::shared_ptr<TerminalSession> session = TerminalSession::withoutTerminal(STDIN_FILENO);
    console.resources = session;
    const GlyphTable glyphs = GlyphTable::forLocale();
    console.display =
        std::make_unique<MemoryDisplay>(std::make_unique<DescriptorOutput>(STDERR_FILENO), glyphs, false, *session);
    session->traceSignalsTo(STDERR_FILENO, console.display->rows(), glyphs);
    console.keyboard = std::make_unique<StreamKeyboard>(session->keysDescriptor(), session->keyArrivals());
    return console;
  }
  auto session = std::make_shared<TerminalSession>(tty);
  console.resources = session;
  // The keyboard's descriptor is the one the restore puts modes back on;
  // the frames get one of their own, which never blocks.
  console.keyboard = std::make_unique<TerminalKeyboard>(session->keysDescriptor(), session->keyArrivals(), *session);
  const TerminalSize size = readTerminalSize(tty);
  std::optional<TerminalCapabilities> capabilities = capabilitiesFromEnvironment();
  if (capabilities && size.columns >= kScreenColumns) console.display = openScreen(*session, tty, *capabilities, size);
  if (console.display) return console;
  // The text on a descriptor of its own too (else a copy of the keyboard's,
  // which never blocks either), so that it never waits for the terminal.
  const int text = openTerminal(O_WRONLY);
  console.display = std::make_unique<MemoryDisplay>(std::make_unique<TerminalWriter>(text >= 0 ? text : ::dup(tty)),
                                                    GlyphTable::forLocale(), true, *session);
  if (!capabilities) return console;
  // Narrow now: the text, and the full screen once the window is wide enough.
  console.display = std::make_unique<WideningDisplay>(
      std::move(console.display),
      // The session outlives the displays: the console declares it before them.
      [session = session.get(), tty, caps = *std::move(capabilities)]() -> std::unique_ptr<Display> {
        const int columns = readTerminalSize(tty).columns;
        if (columns < kScreenColumns) return nullptr;
        std::unique_ptr<Display> screen = openScreen(*session, tty, caps, {MemoryDisplay::kRows, columns});
        // Drawn at the terminal's own size from the first frame.
        session->requestRedraw();
        return screen;
      },
      *session);
  return console;
}

std::optional<std::string> processCommandTail() { return std::nullopt; }

}  // namespace dorvane::platform

// The real host on Windows: the Win32 file system, the console (or none),
// and the process's own command line.
#include "platform/real_host.h"

#include <windows.h>

#include "platform/windows/command_tail.h"
#include "platform/windows/console_display.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_state.h"
#include "platform/windows/handle_keyboard.h"
#include "platform/windows/text_display.h"
#include "platform/windows/wide_names.h"
#include "platform/windows/windows_file_system.h"

namespace dorvane::platform {

std::unique_ptr<FileSystem> makeRealFileSystem() { return makeWindowsFileSystem(); }

RealConsole openRealConsole() {
  RealConsole console;
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  const bool consoleInput = input != INVALID_HANDLE_VALUE && input != nullptr && ::GetConsoleMode(input, &mode);
  // The console's own screen buffer, whatever standard output has been
  // redirected to; there is none when the process has no console at all.
  const HANDLE screen = ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen != INVALID_HANDLE_VALUE && ::GetConsoleScreenBufferInfo(screen, &info)) {
    auto state = std::make_unique<ConsoleState>(consoleInput ? input : INVALID_HANDLE_VALUE, screen);
    if (info.srWindow.Right - info.srWindow.Left + 1 >= kScreenColumns) {
      console.display = std::make_unique<ConsoleDisplay>(screen, std::move(state), true);
    } else {
      // A window narrower than the screen gets its text instead of cells
      // cut off at the window's edge. The handle stays open for the run.
      console.resources = std::shared_ptr<void>(screen, [](HANDLE h) { ::CloseHandle(h); });
      console.display = TextDisplay::toConsole(screen, std::move(state));
    }
  } else {
    if (screen != INVALID_HANDLE_VALUE) ::CloseHandle(screen);
    console.display = TextDisplay::toStream(::GetStdHandle(STD_ERROR_HANDLE));
  }
  if (consoleInput) {
    console.keyboard = std::make_unique<ConsoleKeyboard>(input);
  } else {
    console.keyboard = std::make_unique<HandleKeyboard>(input);
  }
  return console;
}

// The command line as the operator typed it, in UTF-16, never through the
// ANSI code page (which lacks characters and turns them into "?").
std::optional<std::string> processCommandTail() { return tailAfterProgramName(utf8Name(::GetCommandLineW())); }

TypedText showCommandTail(std::string_view typed) { return showUtf8Text(typed); }

}  // namespace dorvane::platform

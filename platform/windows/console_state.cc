#include "platform/windows/console_state.h"

namespace dorvane::platform {
namespace {

// Set by the control handler's thread, read and cleared by the run's.
volatile LONG breakFlag = 0;
// The state to put back when the console closes under the run.
ConsoleState* volatile current = nullptr;

constexpr UINT kCodePage437 = 437;

}  // namespace

ConsoleState::ConsoleState(HANDLE input, HANDLE output) noexcept : input_(input), output_(output) {
  inputCodePage_ = ::GetConsoleCP();
  outputCodePage_ = ::GetConsoleOutputCP();
  if (output_ != INVALID_HANDLE_VALUE) {
    haveCursor_ = ::GetConsoleCursorInfo(output_, &cursor_) != 0;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    haveAttributes_ = ::GetConsoleScreenBufferInfo(output_, &info) != 0;
    attributes_ = info.wAttributes;
  }
  if (input_ != INVALID_HANDLE_VALUE) haveInputMode_ = ::GetConsoleMode(input_, &inputMode_) != 0;

  // Texts are code page 437 bytes, typed letters too.
  if (outputCodePage_ != 0) ::SetConsoleOutputCP(kCodePage437);
  if (inputCodePage_ != 0) ::SetConsoleCP(kCodePage437);
  // Mode 0: no line input, no echo, no processed input (Ctrl+C is the key
  // with character 3), no window or mouse events in the queue.
  if (haveInputMode_) ::SetConsoleMode(input_, 0);

  clearBreak();
  current = this;
  ::SetConsoleCtrlHandler(&ConsoleState::onControlEvent, TRUE);
}

ConsoleState::~ConsoleState() {
  ::SetConsoleCtrlHandler(&ConsoleState::onControlEvent, FALSE);
  current = nullptr;
  restore();
}

void ConsoleState::restore() noexcept {
  if (::InterlockedExchange(&restored_, 1) != 0) return;
  if (haveInputMode_) ::SetConsoleMode(input_, inputMode_);
  if (inputCodePage_ != 0) ::SetConsoleCP(inputCodePage_);
  if (outputCodePage_ != 0) ::SetConsoleOutputCP(outputCodePage_);
  if (haveCursor_) ::SetConsoleCursorInfo(output_, &cursor_);
  if (haveAttributes_) ::SetConsoleTextAttribute(output_, attributes_);
}

bool ConsoleState::breakPressed() noexcept { return breakFlag != 0; }

void ConsoleState::clearBreak() noexcept { ::InterlockedExchange(&breakFlag, 0); }

BOOL WINAPI ConsoleState::onControlEvent(DWORD event) noexcept {
  switch (event) {
    case CTRL_BREAK_EVENT:
      // Only the flag: the run acts on it at its next write or key read.
      ::InterlockedExchange(&breakFlag, 1);
      return TRUE;
    case CTRL_C_EVENT:
      // Ctrl+C is an ordinary key. It arrives as an event only when it was
      // not typed at this console (another program's, or a terminal's
      // interrupt under an emulation layer): it does not end the run.
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The console closes, or the session ends: put the console back, then
      // let the system end the process as it does by default.
      if (ConsoleState* state = current) state->restore();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace dorvane::platform

// What the run changes on the console, saved when it starts and put back at
// every ending: the input mode, both code pages, the cursor's size and
// visibility, and the colours of new text. The break key's handler lives
// here too, since a console that closes must be put back from it.
#pragma once

#include <windows.h>

namespace dorvane::platform {

class ConsoleState {
 public:
  // Saves the state of the console behind `input` and `output` (either may
  // be INVALID_HANDLE_VALUE where the run does not use that side), switches
  // both code pages to 437 and, with an input, turns its processing off:
  // no line editing, no echo, Ctrl+C an ordinary key. Installs the control
  // handler. One at a time.
  ConsoleState(HANDLE input, HANDLE output) noexcept;
  ConsoleState(const ConsoleState&) = delete;
  ConsoleState& operator=(const ConsoleState&) = delete;
  // Restores, and removes the control handler.
  ~ConsoleState();

  // Puts everything back as it was found. Idempotent; also called from the
  // control handler's thread when the console closes.
  void restore() noexcept;

  // The break key (Ctrl+Break) has been pressed since the last clear.
  [[nodiscard]] static bool breakPressed() noexcept;
  static void clearBreak() noexcept;

  // What the control handler does with one event; TRUE when it is handled.
  // Exposed so that tests can deliver events that wine cannot generate.
  static BOOL WINAPI onControlEvent(DWORD event) noexcept;

 private:
  HANDLE input_;
  HANDLE output_;
  bool haveInputMode_ = false;
  DWORD inputMode_ = 0;
  UINT inputCodePage_ = 0;
  UINT outputCodePage_ = 0;
  bool haveCursor_ = false;
  CONSOLE_CURSOR_INFO cursor_{};
  bool haveAttributes_ = false;
  WORD attributes_ = 0;
  volatile LONG restored_ = 0;
};

}  // namespace dorvane::platform

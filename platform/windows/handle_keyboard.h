// The keyboard when standard input is no console (a file, a pipe, the null
// device): each byte is one key press with that character code, in order,
// nothing decoded; after the input's end (as a read reports it) no key ever
// comes again. There is no break key. A pipe is looked into before it is
// read, so that a look never waits; a pipe that cannot be looked into gives
// keys only to waitForInput, which then waits in the read itself.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "platform/keyboard.h"

namespace dorvane::platform {

class HandleKeyboard final : public Keyboard {
 public:
  explicit HandleKeyboard(HANDLE input) noexcept;

  [[nodiscard]] bool keyPending() override;
  KeyPress takeKey() override;
  void discardPending() override;
  [[nodiscard]] bool breakRequested() override { return false; }
  void clearBreak() override {}
  [[nodiscard]] bool inputEnded() override { return !keyPending() && ended_; }
  void waitForInput(int maxMilliseconds) override;

 private:
  // Takes in what can be read now without waiting.
  void takeArrived();
  // One read of at most `want` bytes, as keys; the end or a failure ends
  // the input.
  void readUpTo(DWORD want);

  HANDLE input_;
  bool pipe_ = false;     // only a pipe can make a read wait; it is asked first
  bool peekable_ = true;  // false once the pipe refused a look
  bool ended_ = false;
  KeyQueue keys_;
  std::array<std::uint8_t, 512> bytes_{};
};

}  // namespace dorvane::platform

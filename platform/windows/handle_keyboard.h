// The keyboard when standard input is no console (a file, a pipe, the null
// device): each byte is one key press with that character code, in order,
// nothing decoded; after the input's end no key ever comes again. There is
// no break key.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <deque>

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

  HANDLE input_;
  bool pipe_ = false;  // only a pipe can make a read wait; it is asked first
  bool ended_ = false;
  std::deque<KeyPress> keys_;
  std::array<std::uint8_t, 512> bytes_{};
};

}  // namespace dorvane::platform

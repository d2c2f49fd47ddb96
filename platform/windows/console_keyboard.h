// The keyboard of the Windows console: its input events, taken without
// waiting, as key presses; the break key from the console's control
// handler (ConsoleState). The console's input never ends. Asked once per
// record, it looks at the console at most once per millisecond-scale tick
// (and always after a wait), so that a fast pass is not slowed by it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/keyboard.h"

namespace dorvane::platform {

class ConsoleKeyboard final : public Keyboard {
 public:
  // Reads the console input buffer `input`, whose processing ConsoleState
  // has turned off.
  explicit ConsoleKeyboard(HANDLE input) noexcept : input_(input) {}

  [[nodiscard]] bool keyPending() override;
  KeyPress takeKey() override;
  void discardPending() override;
  [[nodiscard]] bool breakRequested() override;
  void clearBreak() override;
  [[nodiscard]] bool inputEnded() override { return false; }
  void waitForInput(int maxMilliseconds) override;

 private:
  // Moves every event that has arrived into the queue of key presses.
  void takeArrived();

  static constexpr std::uint64_t kLookMilliseconds = 2;

  HANDLE input_;
  std::uint64_t lastLook_ = 0;
  bool lookNow_ = true;
  KeyQueue keys_;
  std::vector<INPUT_RECORD> events_;
  std::vector<KeyPress> pressed_;
};

}  // namespace dorvane::platform

// The keyboard when standard input is not a terminal: each byte is one key
// press with that character code, in order, and nothing is decoded; after
// the input's end no key ever comes again. There is no break key.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/terminal_session.h"

namespace dorvane::platform {

class StreamKeyboard final : public Keyboard {
 public:
  // Reads the keys of `session`, which has their arrival signalled and
  // must outlive the keyboard.
  explicit StreamKeyboard(const TerminalSession& session)
      : reader_(session.keysDescriptor(), session.keysSignalled()) {}

  // Costs no system call while nothing has arrived.
  [[nodiscard]] bool keyPending() override {
    if (keys_.empty()) takeArrived();
    if (keys_.empty() && reader_.ended()) quietFromNowOn();  // nothing can come any more
    return !keys_.empty();
  }
  KeyPress takeKey() override;
  void discardPending() override;
  [[nodiscard]] bool breakRequested() override { return false; }
  void clearBreak() override {}
  [[nodiscard]] bool inputEnded() override { return !keyPending() && reader_.ended(); }
  void waitForInput(int maxMilliseconds) override;

 private:
  void takeArrived() {
    if (reader_.mayHaveInput()) readArrived();
  }
  void readArrived();

  InputReader reader_;
  std::deque<KeyPress> keys_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace dorvane::platform

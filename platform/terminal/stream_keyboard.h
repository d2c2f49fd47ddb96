// The keyboard when standard input is not a terminal: each byte is one key
// press with that character code, in order, and nothing is decoded; after
// the input's end no key ever comes again. There is no break key.
#pragma once

#include <atomic>

#include "platform/keyboard.h"
#include "platform/terminal/input_reader.h"

namespace dorvane::platform {

class StreamKeyboard final : public Keyboard {
 public:
  // Reads `fd`, whose arrival sets `arrivals` (nullptr: not signalled).
  StreamKeyboard(int fd, std::atomic<bool>* arrivals) : reader_(fd, arrivals) {}

  [[nodiscard]] bool keyPending() override {
    if (keys_.empty()) takeArrived();
    if (keys_.empty() && reader_.ended()) setAttention(false);  // nothing can come any more
    return !keys_.empty();
  }
  KeyPress takeKey() override {
    if (keys_.empty()) takeArrived();
    return keys_.take();
  }
  void discardPending() override {
    takeArrived();
    keys_.clear();
  }
  [[nodiscard]] bool breakRequested() override { return false; }
  void clearBreak() override {}
  [[nodiscard]] bool inputEnded() override { return !keyPending() && reader_.ended(); }
  void waitForInput(int maxMilliseconds) override {
    if (!keyPending()) reader_.waitForInput(maxMilliseconds);
  }

 private:
  void takeArrived() {
    if (!reader_.mayHaveInput()) return;
    const auto bytes = reader_.readArrived();
    keys_.pushBytes(bytes.data(), bytes.size());
  }

  InputReader reader_;
  KeyQueue keys_;
};

}  // namespace dorvane::platform

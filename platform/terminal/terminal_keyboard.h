// The keyboard of the operator's terminal, in the raw mode its session
// sets: escape sequences decoded into PC keys, Ctrl+\ as the
// break key, Ctrl+L asking for the whole screen again. Nothing is read
// while the run is in the background.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_session.h"

namespace dorvane::platform {

class TerminalKeyboard final : public Keyboard {
 public:
  // Reads the terminal of `session`, which sets its modes and must outlive
  // the keyboard.
  explicit TerminalKeyboard(const TerminalSession& session, Clock clock = monotonicMilliseconds);

  [[nodiscard]] bool keyPending() override {
    if (!decoder_.hasKey() && arrivalToTake()) takeArrived();
    return decoder_.hasKey();
  }
  KeyPress takeKey() override;
  void discardPending() override;
  // Asked at every text the console writes: when nothing has arrived and no
  // ESC waits, only the arrival flag is read.
  [[nodiscard]] bool breakRequested() override {
    if (arrivalToTake()) takeArrived();
    return decoder_.breakPressed();
  }
  void clearBreak() override { decoder_.clearBreak(); }
  [[nodiscard]] bool inputEnded() override;
  void waitForInput(int maxMilliseconds) override;

 private:
  // Decodes what has arrived and settles an ESC whose wait has passed.
  void takeArrived();
  // True when takeArrived() has something to do: the one test on the path
  // where nothing has arrived.
  [[nodiscard]] bool arrivalToTake() const noexcept {
    return reader_.mayHaveInput() || decoder_.holding() || seenReturns_ != jobcontrol::returnsToForeground();
  }

  Clock clock_;
  InputReader reader_;
  KeyDecoder decoder_;
  std::vector<std::uint8_t> bytes_;
  unsigned seenReturns_ = 0;  // returns to the foreground already taken in
};

}  // namespace dorvane::platform

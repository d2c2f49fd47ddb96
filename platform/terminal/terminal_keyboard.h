// The keyboard of the operator's terminal: raw mode (no echo, no line
// editing, Ctrl+C as the key 3, Enter as 13, the suspend character still
// stopping the job), escape sequences decoded into PC keys, Ctrl+\ as the
// break key, Ctrl+L asking for the whole screen again. Nothing is read
// while the run is in the background.
#pragma once

#include <cstdint>
#include <termios.h>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/key_decoder.h"

namespace dorvane::platform {

class TerminalKeyboard final : public Keyboard {
 public:
  // Puts the terminal at `fd` into raw mode until destroyed (or until the
  // run's end or an ending signal puts it back first). Throws
  // std::system_error when `fd` is not a terminal.
  explicit TerminalKeyboard(int fd, Clock clock = monotonicMilliseconds);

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
  // Holds the terminal in raw mode; puts the saved modes back when destroyed.
  class RawMode {
   public:
    explicit RawMode(int fd);
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;
    ~RawMode();
  };

  // Decodes what has arrived and settles an ESC whose wait has passed.
  void takeArrived();
  // True when takeArrived() has something to do: the one test on the path
  // where nothing has arrived.
  [[nodiscard]] bool arrivalToTake() const noexcept {
    return reader_.mayHaveInput() || decoder_.holding() || seenReturns_ != jobcontrol::returnsToForeground();
  }

  Clock clock_;
  RawMode rawMode_;
  InputReader reader_;
  KeyDecoder decoder_;
  std::vector<std::uint8_t> bytes_;
  unsigned seenReturns_ = 0;  // returns to the foreground already taken in
};

}  // namespace dorvane::platform

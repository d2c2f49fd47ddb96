// The keyboard of the operator's terminal, in the raw mode its session
// sets: escape sequences decoded into PC keys, Ctrl+\ as the
// break key, Ctrl+L asking for the whole screen again. Nothing is read
// while the run is in the background. It names an attention word, so that
// with nothing typed the console's break checks and key poll cost one flag
// test each.
#pragma once

#include <csignal>
#include <cstdint>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/handler_state.h"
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
    if (!decoder_.hasKey() && attentionWord() != 0) look();
    return decoder_.hasKey();
  }
  KeyPress takeKey() override;
  void discardPending() override;
  // Asked at every text the console writes, behind the attention word's
  // test: when that is clear nothing is read at all.
  [[nodiscard]] bool breakRequested() override {
    if (attentionWord() != 0) look();
    return decoder_.breakPressed();
  }
  void clearBreak() override { decoder_.clearBreak(); }
  [[nodiscard]] bool inputEnded() override;
  void waitForInput(int maxMilliseconds) override;

 private:
  // The attention word the keyboard names (handler_state.h): nonzero while
  // input may have arrived, a sequence is held, a key or the break waits, or
  // the run has come back to the foreground. The key notice and job
  // control's handlers set it; only look() clears it.
  [[nodiscard]] static volatile std::sig_atomic_t& attentionWord() noexcept { return handlers::state().keysAttention; }
  // Clears the attention word, takes in what has arrived, and sets the
  // word again when anything is left for a later look.
  void look();
  // Decodes what has arrived and settles an ESC whose wait has passed.
  void takeArrived();
  // True when takeArrived() has something to do.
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

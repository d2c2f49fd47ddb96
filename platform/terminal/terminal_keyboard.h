// The keyboard of the operator's terminal, in the raw mode its session
// sets: escape sequences decoded into PC keys, Ctrl+\ as the break key,
// Ctrl+L asking for the whole screen again. Nothing is read while the run
// is in the background. Its attention flag is set by the session whenever
// keys arrive or it has news, so that with nothing typed the console's
// break checks and key poll cost one flag test each; each look is also a
// quiet point of the session.
#pragma once

#include <atomic>

#include "platform/keyboard.h"
#include "platform/terminal/clock.h"
#include "platform/terminal/input_reader.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_handle.h"

namespace dorvane::platform {

class TerminalKeyboard final : public Keyboard {
 public:
  // Reads `fd`, whose arrival sets `arrivals` (nullptr: not signalled), on
  // the terminal of `terminal`, which sets its modes and must outlive the
  // keyboard.
  TerminalKeyboard(int fd, std::atomic<bool>* arrivals, TerminalHandle& terminal, Clock clock = monotonicMilliseconds);
  ~TerminalKeyboard() override { terminal_.callOnNews(nullptr); }

  [[nodiscard]] bool keyPending() override {
    if (!decoder_.hasKey() && mayHaveKeyOrBreak()) look();
    return decoder_.hasKey();
  }
  KeyPress takeKey() override;
  void discardPending() override;
  [[nodiscard]] bool breakRequested() override {
    if (mayHaveKeyOrBreak()) look();
    return decoder_.breakPressed();
  }
  void clearBreak() override { decoder_.clearBreak(); }
  [[nodiscard]] bool inputEnded() override;
  void waitForInput(int maxMilliseconds) override;

 private:
  // Clears the attention flag, takes in what has arrived, and sets the
  // flag again when anything is left for a later look.
  void look();
  // Decodes what has arrived and settles an ESC whose wait has passed.
  void takeArrived();

  TerminalHandle& terminal_;
  Clock clock_;
  InputReader reader_;
  KeyDecoder decoder_;
  bool wasForeground_ = true;  // at the last look
};

}  // namespace dorvane::platform

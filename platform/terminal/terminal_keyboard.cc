#include "platform/terminal/terminal_keyboard.h"

#include <poll.h>
#include <algorithm>
#include <utility>

namespace dorvane::platform {

constexpr std::uint8_t kRedrawKey = 0x0C;  // Ctrl+L

TerminalKeyboard::TerminalKeyboard(int fd, std::atomic<bool>* arrivals, TerminalHandle& terminal, Clock clock)
    : terminal_(terminal), clock_(std::move(clock)), reader_(fd, arrivals) {
  // Whatever is already there is read at the first look.
  setAttention(true);
  terminal_.callOnNews(&attentionFlag());
}

void TerminalKeyboard::look() {
  // Cleared before any source is read, never after: a signal that comes
  // during the look sets it again, and the next check sees that arrival.
  setAttention(false);
  takeArrived();
  if (reader_.mayHaveInput() || decoder_.holding() || decoder_.hasKey() || decoder_.breakPressed()) setAttention(true);
}

void TerminalKeyboard::takeArrived() {
  // A quiet point of the session first: a stop or a continue it owes.
  const bool foreground = terminal_.inForeground();
  // Back in the foreground: what was set aside belongs to the run now.
  if (foreground && !wasForeground_) reader_.lookAgain();
  wasForeground_ = foreground;
  if (reader_.mayHaveInput()) {
    if (!foreground) {
      // The terminal's input is the shell's now; reading it would stop the run.
      reader_.setAside();
      return;
    }
    const auto bytes = reader_.readArrived();
    // Ctrl+L draws the whole screen again; as a key it means nothing.
    if (std::ranges::find(bytes, kRedrawKey) != bytes.end()) terminal_.requestRedraw();
    decoder_.feed(bytes, clock_());
    if (reader_.ended()) decoder_.endOfInput();
  }
  // A lone ESC becomes the ESC key once its wait has passed; no sleeping.
  if (decoder_.holding()) decoder_.expire(clock_());
}

KeyPress TerminalKeyboard::takeKey() {
  if (!decoder_.hasKey()) look();
  return decoder_.takeKey();
}

void TerminalKeyboard::discardPending() {
  look();
  decoder_.dropKeys();
}

bool TerminalKeyboard::inputEnded() { return !keyPending() && reader_.ended(); }

void TerminalKeyboard::waitForInput(int maxMilliseconds) {
  if (keyPending() || reader_.ended()) return;
  const int wait = std::max(maxMilliseconds, 0);
  if (!terminal_.inForeground()) {
    // Nothing to read in the background: a plain wait, which a signal ends.
    ::poll(nullptr, 0, wait);
  } else if (decoder_.holding()) {
    // Woken when a held ESC turns into the ESC key.
    reader_.waitForInput(static_cast<int>(std::clamp<std::int64_t>(decoder_.deadline() - clock_(), 0, wait)));
  } else {
    reader_.waitForInput(wait);
  }
  // The next look reads the descriptor and is a quiet point, whatever ended the wait.
  setAttention(true);
}

}  // namespace dorvane::platform

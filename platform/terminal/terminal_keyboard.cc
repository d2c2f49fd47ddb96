#include "platform/terminal/terminal_keyboard.h"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/terminal/job_control.h"

namespace dorvane::platform {
namespace {

constexpr std::uint8_t kRedrawKey = 0x0C;  // Ctrl+L

}  // namespace

TerminalKeyboard::TerminalKeyboard(const TerminalSession& session, Clock clock)
    : clock_(std::move(clock)), reader_(session.keysDescriptor(), session.keysSignalled()) {
  // Whatever is already there is read at the first look.
  attentionWord() = 1;
  watchAttention(attentionWord());
}

void TerminalKeyboard::look() {
  // Cleared before any source is read, never after: a signal that comes
  // during the look sets it again, and the next check sees that arrival.
  attentionWord() = 0;
  takeArrived();
  if (arrivalToTake() || decoder_.hasKey() || decoder_.breakPressed()) attentionWord() = 1;
}

void TerminalKeyboard::takeArrived() {
  if (seenReturns_ != jobcontrol::returnsToForeground()) {
    // Back in the foreground: what was left unread belongs to the run now.
    seenReturns_ = jobcontrol::returnsToForeground();
    reader_.lookAgain();
  }
  if (reader_.mayHaveInput()) {
    if (!jobcontrol::mayBeForeground()) {
      // The terminal's input is the shell's now; reading it would stop the run.
      reader_.setAside();
      return;
    }
    bytes_.clear();
    reader_.readArrived(bytes_);
    // Ctrl+L draws the whole screen again; as a key it means nothing.
    if (std::find(bytes_.begin(), bytes_.end(), kRedrawKey) != bytes_.end()) jobcontrol::requestRedraw();
    decoder_.feed(bytes_, clock_());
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
  if (!jobcontrol::mayBeForeground()) {
    // Nothing to read in the background: a plain wait, which a resume ends.
    ::poll(nullptr, 0, std::max(maxMilliseconds, 0));
    return;
  }
  int wait = maxMilliseconds;
  if (decoder_.holding()) {
    // Wake up when a held ESC turns into the ESC key.
    wait = static_cast<int>(std::clamp<std::int64_t>(decoder_.deadline() - clock_(), 0, maxMilliseconds));
  }
  reader_.waitForInput(wait);
  // The reader looks at the descriptor again whatever ended the wait.
  attentionWord() = 1;
}

}  // namespace dorvane::platform

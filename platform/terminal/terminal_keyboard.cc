#include "platform/terminal/terminal_keyboard.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/terminal/job_control.h"
#include "platform/terminal/terminal_restore.h"

namespace dorvane::platform {
namespace {

constexpr std::uint8_t kRedrawKey = 0x0C;  // Ctrl+L

}  // namespace

TerminalKeyboard::RawMode::RawMode(int fd) {
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) throw std::system_error(errno, std::generic_category(), "keyboard modes");
  termios raw = saved;
  // Input: Enter arrives as 13 (no CR to LF), Ctrl+S and Ctrl+Q are keys
  // (no flow control), all eight bits of a byte come through.
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
  // No echo and no line editing. Output processing stays as it is.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // Ctrl+C and Ctrl+\ are plain bytes (the key 3 and the break key), while
  // the terminal's own suspend character still stops the job.
  raw.c_lflag |= ISIG;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  // A read returns as soon as one byte is there.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Armed before the change, so that a signal in between puts it back.
  restore::armModes(fd, saved);
  jobcontrol::watch(fd, raw);
  // A run started in the background gets raw mode once it is brought to
  // the foreground; setting it now would stop the run (SIGTTOU).
  if (!jobcontrol::isForegroundOf(fd)) return;
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    const int error = errno;
    jobcontrol::release();
    restore::restoreModes();
    throw std::system_error(error, std::generic_category(), "keyboard raw mode");
  }
}

TerminalKeyboard::RawMode::~RawMode() {
  jobcontrol::release();
  restore::restoreModes();
}

TerminalKeyboard::TerminalKeyboard(int fd, Clock clock) : clock_(std::move(clock)), rawMode_(fd), reader_(fd) {}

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
  if (!decoder_.hasKey()) takeArrived();
  return decoder_.takeKey();
}

void TerminalKeyboard::discardPending() {
  takeArrived();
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
}

}  // namespace dorvane::platform

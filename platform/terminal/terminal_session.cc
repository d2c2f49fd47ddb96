#include "platform/terminal/terminal_session.h"

#include <unistd.h>
#include <cerrno>
#include <system_error>

#include "platform/terminal/job_control.h"
#include "platform/terminal/signal_trace.h"
#include "platform/terminal/terminal_restore.h"

namespace dorvane::platform {

termios TerminalSession::rawModes(const termios& found) noexcept {
  termios raw = found;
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
  // A read returns what has arrived; the keyboard's descriptor never blocks.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

TerminalSession::TerminalSession(int fd, bool owned) : fd_(fd), keysFd_(fd), owned_(owned) {
  termios found{};
  if (::tcgetattr(fd_, &found) != 0) {
    const int error = errno;
    if (owned_) ::close(fd_);
    throw std::system_error(error, std::generic_category(), "keyboard modes");
  }
  const termios raw = rawModes(found);
  // Armed before the change, so that a signal in between puts it back.
  restore::watchEndings();
  restore::armModes(fd_, found);
  jobcontrol::watch(fd_, raw);
  // A run started in the background gets raw mode once it is brought to
  // the foreground; setting it now would stop the run (SIGTTOU).
  if (jobcontrol::inForeground() && ::tcsetattr(fd_, TCSANOW, &raw) != 0) {
    const int error = errno;
    finish();
    if (owned_) ::close(fd_);
    throw std::system_error(error, std::generic_category(), "keyboard raw mode");
  }
  keys_ = KeyNotice(fd_);
}

TerminalSession::TerminalSession(NoTerminal, int keys) noexcept : fd_(-1), keysFd_(keys), owned_(false) {
  restore::watchEndings();
  keys_ = KeyNotice(keys);
  // A file or /dev/null leaves nothing to put back: no handlers for it.
  if (!restore::anyArmed()) restore::releaseEndings();
}

std::unique_ptr<TerminalSession> TerminalSession::withoutTerminal(int keys) {
  return std::unique_ptr<TerminalSession>(new TerminalSession(NoTerminal{}, keys));
}

void TerminalSession::traceSignalsTo(int fd, int rows, const GlyphTable& glyphs) {
  traceGlyphs_ = std::make_unique<GlyphTable>(glyphs);
  signaltrace::arm(fd, rows, *traceGlyphs_);
}

std::unique_ptr<FrameDeadline> TerminalSession::frameTimer() {
  if (!frameSignal_) frameSignal_ = installFrameSignal();
  return makeFrameTimer(frameSignal_);
}

TerminalSession::~TerminalSession() {
  finish();
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void TerminalSession::finish() noexcept {
  if (finished_) return;
  finished_ = true;
  frameSignal_.reset();
  signaltrace::disarm();
  keys_.release();
  if (fd_ >= 0) {
    jobcontrol::release();
    restore::restoreModes();
  }
  restore::releaseEndings();
}

}  // namespace dorvane::platform

#include "platform/terminal/terminal_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/posix/signal_action.h"
#include "platform/screen_text.h"

namespace dorvane::platform {
namespace {

// Signals whose default action ends the process and that leave it time to
// put the terminal back first. Not SIGXFSZ: the file system ignores it, so
// that a file grown past its limit fails as a write.
constexpr std::array<int, 13> kEndings = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS,
                                          SIGFPE, SIGILL, SIGPIPE, SIGALRM, SIGXCPU, SIGUSR1};
constexpr std::array<int, 3> kStops = {SIGTSTP, SIGTTIN, SIGTTOU};

// The reset's forms: the cursor where the screen leaves it (a stop, the
// normal end), below the screen (an ending signal), and no move at all (a
// stop once the shell has the terminal, whose cursor is not to be moved).
enum Form : std::size_t { kHere, kBelow, kLookOnly, kForms };
struct ResetBytes {
  std::array<char, 96> bytes{};
  std::size_t length = 0;
};

// Everything a handler touches, and nothing else: asynchronous handlers
// have only a static place to find their state. Constant-initialised, so
// that it is in place before any handler can be installed.
struct HandlerState {
  // The terminal for the endings: its modes as found and the screen's reset
  // (two slots: the session fills the one not in use, then switches).
  int fd = -1;
  termios saved{};
  volatile std::sig_atomic_t modesArmed = 0;
  std::array<std::array<ResetBytes, kForms>, 2> resets{};
  volatile std::sig_atomic_t resetSlot = 0;
  volatile std::sig_atomic_t resetArmed = 0;
  // The keys' descriptor's file status and owner as found.
  int keysFd = -1;
  int keysFlags = 0;
  pid_t keysOwner = 0;
  volatile std::sig_atomic_t keysArmed = 0;
  // With no terminal, the screen's text on an ending: room reserved, so
  // that the handler never allocates.
  int traceFd = -1;
  const GlyphOf* traceGlyphs = nullptr;
  std::string* traceText = nullptr;
  std::atomic<ScreenGrid*> shownGrid{nullptr};
  volatile std::sig_atomic_t traceArmed = 0;
  // Recorded by job control's handlers for the next quiet point.
  volatile std::sig_atomic_t stopOwed = 0;  // the stop signal
  volatile std::sig_atomic_t continues = 0;
  std::atomic<bool> resized{false};
  std::atomic<std::atomic<bool>*> keyboardAttention{nullptr};
  std::atomic<bool> keysArrived{false};
  // The display's flag that the frame timer sets.
  std::atomic<std::atomic<bool>*> frameFlag{nullptr};
};
constinit HandlerState gState;

void publish() noexcept { std::atomic_signal_fence(std::memory_order_seq_cst); }

void raiseFlag(const std::atomic<std::atomic<bool>*>& slot) noexcept {
  if (std::atomic<bool>* flag = slot.load(std::memory_order_relaxed)) flag->store(true, std::memory_order_relaxed);
}

// True in the foreground of `fd`, or where `fd` is no controlling terminal
// (no job control applies); false in the background and when the terminal
// is gone (`gone` then set). Async-signal-safe.
bool foregroundOf(int fd, bool* gone = nullptr) noexcept {
  if (fd < 0) return true;
  const pid_t group = ::tcgetpgrp(fd);
  if (group >= 0) return group == ::getpgrp();
  if (errno == ENOTTY) return true;
  if (gone != nullptr) *gone = true;
  return false;
}

// What `fd` does not take at once is dropped, the descriptor made
// non-blocking meanwhile (standard error may not be). Async-signal-safe.
void writeOnce(int fd, const char* bytes, std::size_t length) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  for (ssize_t n = 0; length > 0; bytes += n, length -= static_cast<std::size_t>(n)) {
    if ((n = ::write(fd, bytes, length)) <= 0) break;
  }
  ::fcntl(fd, F_SETFL, flags);
}

// Runs `call` with SIGTTOU held back, so that a terminal the shell has just
// taken back never stops the run inside it. Async-signal-safe.
template <class Call>
void withTtouHeld(Call call) noexcept {
  sigset_t ttou;
  sigset_t before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &before);
  call();
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void writeReset(Form form) noexcept {
  if (gState.resetArmed == 0) return;
  const ResetBytes& reset = gState.resets[static_cast<std::size_t>(gState.resetSlot)][form];
  writeOnce(gState.fd, reset.bytes.data(), reset.length);
}

void putKeysBack() noexcept {
  if (gState.keysArmed == 0) return;
  gState.keysArmed = 0;
  ::fcntl(gState.keysFd, F_SETFL, gState.keysFlags);
  ::fcntl(gState.keysFd, F_SETOWN, gState.keysOwner);
}

// The terminal as found: the screen and the modes in the foreground only,
// since in the background they are the shell's. Async-signal-safe.
void putBack(Form form, bool foreground) noexcept {
  if (foreground) {
    withTtouHeld([form] {
      writeReset(form);
      if (gState.modesArmed != 0) ::tcsetattr(gState.fd, TCSANOW, &gState.saved);
    });
  }
  gState.resetArmed = 0;
  gState.modesArmed = 0;
  putKeysBack();
}

void onEnding(int sig) {
  const int savedErrno = errno;
  if (gState.traceArmed != 0) {
    gState.traceArmed = 0;
    if (ScreenGrid* grid = gState.shownGrid.load(std::memory_order_relaxed)) {
      gState.traceText->clear();
      appendScreenText(*gState.traceText, *grid, *gState.traceGlyphs);
      writeOnce(gState.traceFd, gState.traceText->data(), gState.traceText->size());
    }
  }
  putBack(kBelow, foregroundOf(gState.fd));
  errno = savedErrno;
  restoreDefaultAction(sig);
  std::raise(sig);  // delivered as the handler returns, with the default action
}

void onExit() { putBack(kHere, foregroundOf(gState.fd)); }

void onStop(int sig) {
  gState.stopOwed = sig;
  raiseFlag(gState.keyboardAttention);
}

void onContinue(int /*sig*/) {
  gState.stopOwed = 0;  // a continue before the stop cancels it
  gState.continues = gState.continues + 1;
  raiseFlag(gState.keyboardAttention);
}

void onResize(int /*sig*/) { gState.resized.store(true); }

void onKeys(int /*sig*/) {
  gState.keysArrived.store(true, std::memory_order_relaxed);
  raiseFlag(gState.keyboardAttention);
}

void onFrameTimer(int /*sig*/) { raiseFlag(gState.frameFlag); }

void storeReset(ResetBytes& reset, std::string_view look, std::string_view place) noexcept {
  const std::size_t lookLength = std::min(look.size(), reset.bytes.size());
  const std::size_t placeLength = std::min(place.size(), reset.bytes.size() - lookLength);
  std::copy_n(look.begin(), lookLength, reset.bytes.begin());
  std::copy_n(place.begin(), placeLength, reset.bytes.begin() + lookLength);
  reset.length = lookLength + placeLength;
}

// The dispositions the session set, each put back as found when it
// finishes: the one owner of each.
struct Dispositions {
  std::array<ScopedSignalAction, kEndings.size()> endings;
  std::array<ScopedSignalAction, kStops.size()> stops;
  ScopedSignalAction resume;
  ScopedSignalAction resize;
  ScopedSignalAction keys;
  ScopedSignalAction pipe;  // ignored, and kept so (see finish())
  ScopedSignalAction frame;
  timer_t frameTimer{};
  bool frameTimerMade = false;
  bool maskChanged = false;
  bool exitHookRegistered = false;
  // The trace's own copies, while armed.
  GlyphTable traceGlyphs;
  GlyphOf traceGlyphOf;
  std::string traceText;
};
Dispositions gOwned;

void watchEndings() noexcept {
  if (!gOwned.exitHookRegistered) gOwned.exitHookRegistered = std::atexit(onExit) == 0;
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int other : kEndings) sigaddset(&blocked, other);
  for (std::size_t i = 0; i < kEndings.size(); ++i) {
    // An ignored signal (nohup) or someone else's handler stays as it is.
    if (gOwned.endings[i].installed()) continue;
    gOwned.endings[i] = ScopedSignalAction(kEndings[i], onEnding, ScopedSignalAction::Over::kDefaultOnly, &blocked);
  }
}

// A stop (an ignored one stays ignored, as a shell without job control
// leaves it). The calls it interrupts return, so that a stop the run
// provoked itself never repeats inside one.
ScopedSignalAction watchStop(int sig) noexcept {
  return ScopedSignalAction(sig, onStop, ScopedSignalAction::Over::kDefaultOnly, nullptr, false);
}

// The frame timer, one-shot, made at its first start: false when the host
// refuses the timer or its signal.
bool haveFrameTimer() noexcept {
  if (gOwned.frameTimerMade) return true;
  if (!gOwned.frame.installed()) gOwned.frame = ScopedSignalAction(SIGRTMIN, onFrameTimer);
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGRTMIN;
  gOwned.frameTimerMade = gOwned.frame.installed() && ::timer_create(CLOCK_MONOTONIC, &event, &gOwned.frameTimer) == 0;
  return gOwned.frameTimerMade;
}

// Raw mode's modes, from those found.
termios rawModes(const termios& found) noexcept {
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

}  // namespace

TerminalSession::TerminalSession(int fd, bool owned) : fd_(fd), keysFd_(fd), owned_(owned) {
  termios found{};
  if (::tcgetattr(fd_, &found) != 0) {
    const int error = errno;
    if (owned_) ::close(fd_);
    throw std::system_error(error, std::generic_category(), "keyboard modes");
  }
  raw_ = rawModes(found);
  gState.resized.store(false);
  seenContinues_ = static_cast<unsigned>(gState.continues);
  // The signals the session relies on come through while it holds the
  // terminal, whatever the parent blocked; finish() puts the mask back.
  sigset_t relied;
  sigemptyset(&relied);
  for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH, SIGIO}) sigaddset(&relied, sig);
  sigaddset(&relied, SIGRTMIN);
  for (int sig : kEndings) sigaddset(&relied, sig);
  gOwned.maskChanged = ::sigprocmask(SIG_UNBLOCK, &relied, &maskFound_) == 0;
  // Armed before the change, so that a signal in between puts it back.
  gState.fd = fd_;
  gState.saved = found;
  publish();
  gState.modesArmed = 1;
  watchEndings();
  for (std::size_t i = 0; i < kStops.size(); ++i) gOwned.stops[i] = watchStop(kStops[i]);
  gOwned.resume = ScopedSignalAction(SIGCONT, onContinue);
  gOwned.resize = ScopedSignalAction(SIGWINCH, onResize);
  // A run started in the background gets raw mode once it is brought to
  // the foreground.
  foreground_ = askTerminal();
  if (foreground_ && ::tcsetattr(fd_, TCSANOW, &raw_) != 0) {
    const int error = errno;
    finish();
    if (owned_) ::close(fd_);
    throw std::system_error(error, std::generic_category(), "keyboard raw mode");
  }
  takeKeyNotice(fd_);
}

TerminalSession::TerminalSession(NoTerminal, int keys) noexcept : fd_(-1), keysFd_(keys), owned_(false) {
  takeKeyNotice(keys);
}

std::unique_ptr<TerminalSession> TerminalSession::withoutTerminal(int keys) {
  return std::unique_ptr<TerminalSession>(new TerminalSession(NoTerminal{}, keys));
}

TerminalSession::~TerminalSession() {
  finish();
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void TerminalSession::takeKeyNotice(int fd) noexcept {
  gState.keysArrived.store(false);
  const int flags = ::fcntl(fd, F_GETFL);
  struct stat status {};
  if (flags < 0 || ::fstat(fd, &status) != 0) return;
  // Only terminals, pipes and sockets signal arrival; a file or /dev/null
  // is read on.
  if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode) && ::isatty(fd) != 1) return;
  gOwned.keys = ScopedSignalAction(SIGIO, onKeys);
  if (!gOwned.keys.installed()) return;
  const pid_t owner = ::fcntl(fd, F_GETOWN);
  gState.keysFd = fd;
  gState.keysFlags = flags;
  gState.keysOwner = owner < 0 ? 0 : owner;
  publish();
  gState.keysArmed = 1;
  watchEndings();
  if (::fcntl(fd, F_SETOWN, ::getpid()) != 0 || ::fcntl(fd, F_SETFL, flags | O_ASYNC) != 0) gOwned.keys.restore();
}

std::atomic<bool>* TerminalSession::keyArrivals() noexcept {
  return gOwned.keys.installed() ? &gState.keysArrived : nullptr;
}

void TerminalSession::traceSignalsTo(int fd, int rows, const GlyphTable& glyphs) {
  gState.traceArmed = 0;
  gOwned.traceGlyphs = glyphs;
  gOwned.traceGlyphOf = gOwned.traceGlyphs.glyphOf();
  std::size_t longest = 1;
  for (int code = 0; code < 256; ++code) longest = std::max(longest, glyphs[static_cast<std::uint8_t>(code)].size());
  gOwned.traceText.reserve(static_cast<std::size_t>(rows) * (kScreenColumns * longest + 1));
  gState.traceFd = fd;
  gState.traceGlyphs = &gOwned.traceGlyphOf;
  gState.traceText = &gOwned.traceText;
  gState.shownGrid.store(nullptr);
  // SIGPIPE ignored instead of ending the run (see finish()).
  for (std::size_t i = 0; i < kEndings.size(); ++i) {
    if (kEndings[i] == SIGPIPE) gOwned.endings[i].restore();
  }
  if (!gOwned.pipe.installed()) gOwned.pipe = ScopedSignalAction(SIGPIPE, SIG_IGN);
  watchEndings();
  publish();
  gState.traceArmed = 1;
}

void TerminalSession::showGrid(ScreenGrid* grid) { gState.shownGrid.store(grid, std::memory_order_relaxed); }

void TerminalSession::finish() noexcept {
  if (finished_) return;
  finished_ = true;
  gState.traceArmed = 0;
  gState.keyboardAttention.store(nullptr);
  if (gOwned.frameTimerMade) ::timer_delete(gOwned.frameTimer);
  gOwned.frameTimerMade = false;
  gOwned.frame.restore();
  gState.frameFlag.store(nullptr);
  // The screen's reset, when its display has left it here.
  putBack(kHere, fd_ >= 0 && !gone_ && foregroundOf(fd_));
  gOwned.keys.restore();
  if (fd_ >= 0) {
    for (ScopedSignalAction& action : gOwned.stops) action.restore();
    gOwned.resume.restore();
    gOwned.resize.restore();
  }
  for (ScopedSignalAction& action : gOwned.endings) action.restore();
  if (gOwned.maskChanged) ::sigprocmask(SIG_SETMASK, &maskFound_, nullptr);
  gOwned.maskChanged = false;
  gState.stopOwed = 0;
}

bool TerminalSession::askTerminal() noexcept {
  if (gone_) return false;
  bool gone = false;
  const bool foreground = foregroundOf(fd_, &gone);
  if (gone) terminalLost();
  return foreground;
}

void TerminalSession::setModes(const termios& modes) noexcept {
  withTtouHeld([&] { ::tcsetattr(fd_, TCSANOW, &modes); });
}

void TerminalSession::attend() noexcept {
  if (const unsigned continues = static_cast<unsigned>(gState.continues); continues != seenContinues_) {
    seenContinues_ = continues;
    resumed_ = true;
  }
  if (const int sig = gState.stopOwed; sig != 0 && !finished_) stopNow(sig);
}

void TerminalSession::stopNow(int sig) noexcept {
  // The shell's screen and modes back first: all of it in the foreground;
  // once the shell has taken the terminal, the reset without its cursor
  // move and the modes only where they are still the run's.
  const bool foreground = foregroundOf(fd_);
  termios now{};
  const bool stillRaw = ::tcgetattr(fd_, &now) == 0 && now.c_lflag == raw_.c_lflag && now.c_iflag == raw_.c_iflag;
  withTtouHeld([foreground] { writeReset(foreground ? kHere : kLookOnly); });
  if (gState.modesArmed != 0 && (foreground || stillRaw)) setModes(gState.saved);
  // The stop itself, by the signal's default action, which was the one
  // found; a continue that came meanwhile has cancelled it.
  const auto index = static_cast<std::size_t>(sig == SIGTSTP ? 0 : sig == SIGTTIN ? 1 : 2);
  gOwned.stops[index].restore();
  if (gState.stopOwed != 0) {
    gState.stopOwed = 0;
    std::raise(sig);
  }
  gOwned.stops[index] = watchStop(sig);
  resumed_ = true;
}

bool TerminalSession::inForeground() {
  attend();
  if (fd_ < 0) return true;
  const bool now = askTerminal();
  if (now && (resumed_ || !foreground_)) {
    // Raw mode again, and the whole screen: the shell may have set its own
    // modes just after the continue that brought the run back.
    if (!finished_) setModes(raw_);
    redrawOwed_ = true;
    raiseFlag(gState.keyboardAttention);
  }
  resumed_ = false;
  foreground_ = now;
  return now;
}

bool TerminalSession::takeRedraw() {
  // Taken with the flag cleared in one step, so that no resize in between is
  // lost; a plain load first, since a narrow terminal asks at every record.
  const bool resized = gState.resized.load(std::memory_order_relaxed) && gState.resized.exchange(false);
  return std::exchange(redrawOwed_, false) || resized;
}

void TerminalSession::keepScreenReset(std::string_view look, std::string_view place, std::string_view placeBelow) {
  if (fd_ < 0 || gone_) return;
  const std::sig_atomic_t next = gState.resetArmed != 0 ? 1 - gState.resetSlot : gState.resetSlot;
  auto& slot = gState.resets[static_cast<std::size_t>(next)];
  storeReset(slot[kHere], look, place);
  storeReset(slot[kBelow], look, placeBelow);
  storeReset(slot[kLookOnly], look, {});
  publish();
  gState.resetSlot = next;
  gState.resetArmed = 1;
}

void TerminalSession::releaseScreen(bool putBackNow) {
  if (putBackNow && !gone_ && foregroundOf(fd_)) writeReset(kHere);
  gState.resetArmed = 0;
}

void TerminalSession::terminalLost() {
  if (fd_ < 0) return;
  // Nothing is left to put back on a terminal that is gone.
  gone_ = true;
  foreground_ = false;
  gState.resetArmed = 0;
  gState.modesArmed = 0;
  raiseFlag(gState.keyboardAttention);
}

void TerminalSession::waitForForeground() {
  while (!inForeground()) {
    if (gone_ || fd_ < 0 || !gOwned.stops[2].installed()) return;
    const std::sig_atomic_t before = gState.continues;
    // The stop the terminal gives a background job that would draw, taken
    // as any stop is; in an orphaned process group nothing stops the run,
    // no continue comes, and it ends at once.
    ::kill(0, SIGTTOU);
    attend();
    if (gState.continues == before) return;
  }
}

bool TerminalSession::startFrameTimer(std::int64_t milliseconds, std::atomic<bool>* due) {
  gState.frameFlag.store(due);
  if (finished_ || due == nullptr || milliseconds <= 0 || !haveFrameTimer()) return false;
  itimerspec wait{};
  wait.it_value.tv_sec = static_cast<time_t>(milliseconds / 1000);
  wait.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1'000'000L;
  return ::timer_settime(gOwned.frameTimer, 0, &wait, nullptr) == 0;
}

void TerminalSession::stopFrameTimer() { gState.frameFlag.store(nullptr); }

void TerminalSession::callOnNews(std::atomic<bool>* attention) { gState.keyboardAttention.store(attention); }

}  // namespace dorvane::platform

#include "platform/terminal/job_control.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "platform/posix/signal_action.h"
#include "platform/terminal/terminal_restore.h"

namespace dorvane::platform::jobcontrol {
namespace {

struct RawModes {
  int fd = -1;
  termios raw{};
  volatile std::sig_atomic_t armed = 0;
};
RawModes gRaw;

// Set by a resume or a resize; the display clears it when it redraws.
volatile std::sig_atomic_t gRedraw = 0;

// Whether the run holds the terminal, as last asked.
struct Foreground {
  bool (*query)() = nullptr;  // a test's answer in place of the terminal's
  bool known = true;          // the last answer
  unsigned returns = 0;
  // Set by every resume: the answer may have changed.
  volatile std::sig_atomic_t resumed = 0;
  // Counted by every resume, to tell a stop that happened from one refused.
  volatile std::sig_atomic_t resumes = 0;
};
Foreground gForeground;

bool askTerminal() noexcept {
  if (gForeground.query != nullptr) return gForeground.query();
  return gRaw.armed == 0 || isForegroundOf(gRaw.fd);
}

// SIGTSTP, SIGCONT and SIGWINCH, while a terminal is watched.
struct Handlers {
  ScopedSignalAction suspend;
  ScopedSignalAction resume;
  ScopedSignalAction resize;
};
Handlers gHandlers;

// Raw mode again, but only while the process is in the foreground: in the
// background, setting modes would stop it (SIGTTOU) and take the terminal
// from the shell. The next resume into the foreground puts them back.
void reenterRawMode() noexcept {
  if (gRaw.armed == 0) return;
  if (!isForegroundOf(gRaw.fd)) return;
  while (::tcsetattr(gRaw.fd, TCSANOW, &gRaw.raw) != 0 && errno == EINTR) {
  }
}

void onResume(int /*sig*/) {
  const int savedErrno = errno;
  reenterRawMode();
  gRedraw = 1;
  gForeground.resumed = 1;
  gForeground.resumes = gForeground.resumes + 1;
  errno = savedErrno;
}

// Counted by every resize.
volatile std::sig_atomic_t gResizes = 0;

void onResize(int /*sig*/) {
  gRedraw = 1;
  gResizes = gResizes + 1;
}

// The terminal as the shell left it, then the stop that SIGTSTP stands for;
// execution goes on here after the resume.
void onSuspend(int /*sig*/) {
  const int savedErrno = errno;
  restore::suspendAll();
  // The default action, which was the one found, stops the process.
  gHandlers.suspend.restore();
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  std::raise(SIGTSTP);
  gHandlers.suspend = ScopedSignalAction(SIGTSTP, onSuspend);
  reenterRawMode();
  gRedraw = 1;
  gForeground.resumed = 1;
  errno = savedErrno;
}

}  // namespace

bool isForegroundOf(int fd) noexcept {
  if (fd < 0) return true;
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

bool inForeground() noexcept {
  const bool resumed = gForeground.resumed != 0;
  gForeground.resumed = 0;
  const bool now = askTerminal();
  if (now && (resumed || !gForeground.known)) {
    // Raw mode again from here too: the shell may set its own modes just
    // after the resume that brought the run back.
    reenterRawMode();
    gRedraw = 1;
    ++gForeground.returns;
  }
  gForeground.known = now;
  return now;
}

bool mayBeForeground() noexcept {
  if (gForeground.resumed != 0) return inForeground();
  return gForeground.known;
}

unsigned returnsToForeground() noexcept { return gForeground.returns; }

void waitForForeground() noexcept {
  while (!inForeground()) {
    struct sigaction current {};
    if (::sigaction(SIGTTOU, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    if (gForeground.query != nullptr) return;
    const std::sig_atomic_t before = gForeground.resumes;
    // The stop the terminal gives a background job that would draw; the
    // resume that ends it comes before kill() returns.
    ::kill(0, SIGTTOU);
    if (gForeground.resumes == before) return;
  }
}

void setForegroundQuery(bool (*query)()) noexcept {
  gForeground.query = query;
  gForeground.resumed = 1;
}

void watch(int fd, const termios& raw) noexcept {
  gRaw.fd = fd;
  gRaw.raw = raw;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gRaw.armed = 1;
  gForeground.known = askTerminal();
  // An ignored SIGTSTP (a shell without job control) stays ignored.
  if (!gHandlers.suspend.installed()) {
    gHandlers.suspend = ScopedSignalAction(SIGTSTP, onSuspend, ScopedSignalAction::Over::kDefaultOnly);
  }
  if (!gHandlers.resume.installed()) gHandlers.resume = ScopedSignalAction(SIGCONT, onResume);
  if (!gHandlers.resize.installed()) gHandlers.resize = ScopedSignalAction(SIGWINCH, onResize);
}

void release() noexcept {
  gRaw.armed = 0;
  gHandlers.suspend.restore();
  gHandlers.resume.restore();
  gHandlers.resize.restore();
}

unsigned resizes() noexcept { return static_cast<unsigned>(gResizes); }

bool takeRedraw() noexcept {
  if (gRedraw == 0) return false;
  gRedraw = 0;
  return true;
}

void requestRedraw() noexcept { gRedraw = 1; }

}  // namespace dorvane::platform::jobcontrol

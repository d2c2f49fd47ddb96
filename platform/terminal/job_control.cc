#include "platform/terminal/job_control.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "platform/posix/signal_action.h"
#include "platform/terminal/terminal_restore.h"

namespace dorvane::platform::jobcontrol {
namespace {

// Everything the handlers reach, in one place.
struct JobControlState {
  // The raw modes to put back on the terminal after a resume.
  int fd = -1;
  termios raw{};
  volatile std::sig_atomic_t armed = 0;
  // Set by a resume or a resize; the display clears it when it redraws.
  volatile std::sig_atomic_t redraw = 0;
  // Counted by every resize.
  volatile std::sig_atomic_t resizes = 0;
  // Set by every resume: whether the run holds the terminal may have changed.
  volatile std::sig_atomic_t resumed = 0;
  // Counted by every resume, to tell a stop that happened from one refused.
  volatile std::sig_atomic_t resumes = 0;
  // Whether the run holds the terminal, as last asked, outside the handlers.
  bool (*query)() = nullptr;  // a test's answer in place of the terminal's
  bool inForeground = true;
  unsigned returns = 0;
  // SIGTSTP, SIGCONT and SIGWINCH, while a terminal is watched.
  ScopedSignalAction suspend;
  ScopedSignalAction resume;
  ScopedSignalAction resize;
};
JobControlState gState;

bool askTerminal() noexcept {
  if (gState.query != nullptr) return gState.query();
  return gState.armed == 0 || isForegroundOf(gState.fd);
}

// Raw mode again, but only while the process is in the foreground: in the
// background, setting modes would stop it (SIGTTOU) and take the terminal
// from the shell. The next resume into the foreground puts them back.
void reenterRawMode() noexcept {
  if (gState.armed == 0) return;
  if (!isForegroundOf(gState.fd)) return;
  while (::tcsetattr(gState.fd, TCSANOW, &gState.raw) != 0 && errno == EINTR) {
  }
}

void onResume(int /*sig*/) {
  const int savedErrno = errno;
  reenterRawMode();
  gState.redraw = 1;
  gState.resumed = 1;
  gState.resumes = gState.resumes + 1;
  errno = savedErrno;
}

void onResize(int /*sig*/) {
  gState.redraw = 1;
  gState.resizes = gState.resizes + 1;
}

// The terminal as the shell left it, then the stop that SIGTSTP stands for;
// execution goes on here after the resume.
void onSuspend(int /*sig*/) {
  const int savedErrno = errno;
  restore::suspendAll();
  // The default action, which was the one found, stops the process.
  gState.suspend.restore();
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  std::raise(SIGTSTP);
  gState.suspend = ScopedSignalAction(SIGTSTP, onSuspend);
  reenterRawMode();
  gState.redraw = 1;
  gState.resumed = 1;
  errno = savedErrno;
}

}  // namespace

bool isForegroundOf(int fd) noexcept {
  if (fd < 0) return true;
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

bool inForeground() noexcept {
  const bool resumed = gState.resumed != 0;
  gState.resumed = 0;
  const bool now = askTerminal();
  if (now && (resumed || !gState.inForeground)) {
    // Raw mode again from here too: the shell may set its own modes just
    // after the resume that brought the run back.
    reenterRawMode();
    gState.redraw = 1;
    ++gState.returns;
  }
  gState.inForeground = now;
  return now;
}

bool mayBeForeground() noexcept {
  if (gState.resumed != 0) return inForeground();
  return gState.inForeground;
}

unsigned returnsToForeground() noexcept { return gState.returns; }

void waitForForeground() noexcept {
  while (!inForeground()) {
    struct sigaction current {};
    if (::sigaction(SIGTTOU, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    if (gState.query != nullptr) return;
    const std::sig_atomic_t before = gState.resumes;
    // The stop the terminal gives a background job that would draw; the
    // resume that ends it comes before kill() returns.
    ::kill(0, SIGTTOU);
    if (gState.resumes == before) return;
  }
}

void setForegroundQuery(bool (*query)()) noexcept {
  gState.query = query;
  gState.resumed = 1;
}

void watch(int fd, const termios& raw) noexcept {
  gState.fd = fd;
  gState.raw = raw;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gState.armed = 1;
  gState.inForeground = askTerminal();
  // An ignored SIGTSTP (a shell without job control) stays ignored.
  if (!gState.suspend.installed()) {
    gState.suspend = ScopedSignalAction(SIGTSTP, onSuspend, ScopedSignalAction::Over::kDefaultOnly);
  }
  if (!gState.resume.installed()) gState.resume = ScopedSignalAction(SIGCONT, onResume);
  if (!gState.resize.installed()) gState.resize = ScopedSignalAction(SIGWINCH, onResize);
}

void release() noexcept {
  gState.armed = 0;
  gState.suspend.restore();
  gState.resume.restore();
  gState.resize.restore();
}

unsigned resizes() noexcept { return static_cast<unsigned>(gState.resizes); }

bool takeRedraw() noexcept {
  if (gState.redraw == 0) return false;
  gState.redraw = 0;
  return true;
}

void requestRedraw() noexcept { gState.redraw = 1; }

}  // namespace dorvane::platform::jobcontrol

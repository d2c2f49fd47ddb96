#include "platform/terminal/job_control.h"

#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/posix/signal_action.h"
#include "platform/terminal/handler_state.h"
#include "platform/terminal/terminal_restore.h"

namespace dorvane::platform::jobcontrol {
namespace {

// Job control's part of the handlers' one struct (handler_state.h).
handlers::JobControl& jobs() noexcept { return handlers::state().jobs; }

// The terminal keyboard looks again: what was left unread may be the run's
// now. Async-signal-safe.
void callTheKeyboard() noexcept { handlers::state().keysAttention = 1; }

bool askTerminal() noexcept {
  if (jobs().query != nullptr) return jobs().query(jobs().queryContext);
  return jobs().armed == 0 || isForegroundOf(jobs().fd);
}

// Raw mode again, but only while the process is in the foreground: in the
// background, setting modes would stop it (SIGTTOU) and take the terminal
// from the shell. The next resume into the foreground puts them back.
void reenterRawMode() noexcept {
  if (jobs().armed == 0) return;
  if (!isForegroundOf(jobs().fd)) return;
  while (::tcsetattr(jobs().fd, TCSANOW, &jobs().raw) != 0 && errno == EINTR) {
  }
}

void onResume(int /*sig*/) {
  const int savedErrno = errno;
  reenterRawMode();
  jobs().redraw = 1;
  jobs().resumed = 1;
  jobs().resumes = jobs().resumes + 1;
  callTheKeyboard();
  errno = savedErrno;
}

void onResize(int /*sig*/) {
  jobs().redraw = 1;
  jobs().resizes = jobs().resizes + 1;
}

// The terminal as the shell left it, then the stop that SIGTSTP stands for;
// execution goes on here after the resume.
void onSuspend(int /*sig*/) {
  const int savedErrno = errno;
  restore::suspendAll();
  // The default action, which was the one found, stops the process.
  jobs().suspend.restore();
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  std::raise(SIGTSTP);
  jobs().suspend = ScopedSignalAction(SIGTSTP, onSuspend);
  reenterRawMode();
  jobs().redraw = 1;
  jobs().resumed = 1;
  callTheKeyboard();
  errno = savedErrno;
}

}  // namespace

bool isForegroundOf(int fd) noexcept {
  if (fd < 0) return true;
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

bool inForeground() noexcept {
  const bool resumed = jobs().resumed != 0;
  jobs().resumed = 0;
  const bool now = askTerminal();
  if (now && (resumed || !jobs().inForeground)) {
    // Raw mode again from here too: the shell may set its own modes just
    // after the resume that brought the run back.
    reenterRawMode();
    jobs().redraw = 1;
    ++jobs().returns;
    callTheKeyboard();
  }
  jobs().inForeground = now;
  return now;
}

bool mayBeForeground() noexcept {
  if (jobs().resumed != 0) return inForeground();
  return jobs().inForeground;
}

unsigned returnsToForeground() noexcept { return jobs().returns; }

void waitForForeground() noexcept {
  while (!inForeground()) {
    struct sigaction current {};
    if (::sigaction(SIGTTOU, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    if (jobs().query != nullptr) return;
    const std::sig_atomic_t before = jobs().resumes;
    // The stop the terminal gives a background job that would draw; the
    // resume that ends it comes before kill() returns.
    ::kill(0, SIGTTOU);
    if (jobs().resumes == before) return;
  }
}

void setForegroundQuery(bool (*query)(void*), void* context) noexcept {
  jobs().query = query;
  jobs().queryContext = context;
  jobs().resumed = 1;
}

void watch(int fd, const termios& raw) noexcept {
  jobs().fd = fd;
  jobs().raw = raw;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  jobs().armed = 1;
  jobs().inForeground = askTerminal();
  // An ignored SIGTSTP (a shell without job control) stays ignored.
  if (!jobs().suspend.installed()) {
    jobs().suspend = ScopedSignalAction(SIGTSTP, onSuspend, ScopedSignalAction::Over::kDefaultOnly);
  }
  if (!jobs().resume.installed()) jobs().resume = ScopedSignalAction(SIGCONT, onResume);
  if (!jobs().resize.installed()) jobs().resize = ScopedSignalAction(SIGWINCH, onResize);
}

void release() noexcept {
  jobs().armed = 0;
  jobs().suspend.restore();
  jobs().resume.restore();
  jobs().resize.restore();
}

unsigned resizes() noexcept { return static_cast<unsigned>(jobs().resizes); }

bool takeRedraw() noexcept {
  if (jobs().redraw == 0) return false;
  jobs().redraw = 0;
  return true;
}

void requestRedraw() noexcept { jobs().redraw = 1; }

}  // namespace dorvane::platform::jobcontrol

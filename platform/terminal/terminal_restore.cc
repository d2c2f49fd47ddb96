#include "platform/terminal/terminal_restore.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

#include "platform/posix/signal_action.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform::restore {
namespace {

// Signals whose default action ends the process and that leave it time to
// put the terminal back first.
constexpr std::array<int, 14> kEndingSignals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGABRT,
                                                SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGPIPE,
                                                SIGALRM, SIGXCPU, SIGXFSZ, SIGUSR1};

// Two buffers: the owner fills the one not in use and then switches, so a
// handler always finds a whole sequence.
struct ScreenSequence {
  std::array<char, kMaxScreenBytes> bytes{};
  std::size_t length = 0;
};

struct ScreenPiece {
  int fd = -1;
  // [slot][0] for every ending, [slot][1] after a signal.
  std::array<std::array<ScreenSequence, 2>, 2> sequences{};
  volatile std::sig_atomic_t active = 0;
  volatile std::sig_atomic_t armed = 0;
};

struct ModesPiece {
  int fd = -1;
  termios saved{};
  volatile std::sig_atomic_t armed = 0;
};

struct FileStatusPiece {
  int fd = -1;
  int flags = 0;
  pid_t owner = 0;
  volatile std::sig_atomic_t armed = 0;
};

ScreenPiece gScreen;
ModesPiece gModes;
FileStatusPiece gFileStatus;

struct SignalState {
  std::array<ScopedSignalAction, kEndingSignals.size()> actions{};
  bool active = false;
  bool exitHookRegistered = false;
};
SignalState gSignals;

void publish() noexcept { std::atomic_signal_fence(std::memory_order_seq_cst); }

void onEndingSignal(int sig) {
  const int savedErrno = errno;
  restoreAllAfterSignal();
  errno = savedErrno;
  restoreDefaultAction(sig);
  std::raise(sig);
}

void exitHook() { restoreAll(); }

void installHandlers() noexcept {
  if (!gSignals.exitHookRegistered) {
    // A run that ends through exit() without unwinding still puts things back.
    gSignals.exitHookRegistered = std::atexit(exitHook) == 0;
  }
  if (gSignals.active) return;
  gSignals.active = true;
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int other : kEndingSignals) sigaddset(&blocked, other);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    // An ignored signal (nohup) or someone else's handler stays as it is.
    gSignals.actions[i] =
        ScopedSignalAction(kEndingSignals[i], onEndingSignal, ScopedSignalAction::Over::kDefaultOnly, &blocked);
  }
}

void removeHandlersWhenIdle() noexcept {
  if (!gSignals.active || anyArmed()) return;
  for (ScopedSignalAction& action : gSignals.actions) action.restore();
  gSignals.active = false;
}

void store(ScreenSequence& sequence, std::string_view bytes) noexcept {
  sequence.length = bytes.size() < kMaxScreenBytes ? bytes.size() : kMaxScreenBytes;
  std::memcpy(sequence.bytes.data(), bytes.data(), sequence.length);
}

void writeScreen(bool afterSignal) noexcept {
  const auto slot = static_cast<std::size_t>(gScreen.active);
  const ScreenSequence& sequence = gScreen.sequences[slot][afterSignal ? 1 : 0];
  writeAll(gScreen.fd, sequence.bytes.data(), sequence.length);
}

void restoreScreenPiece(bool afterSignal) noexcept {
  if (gScreen.armed == 0) return;
  gScreen.armed = 0;
  if (jobcontrol::isForegroundOf(gScreen.fd)) writeScreen(afterSignal);
  removeHandlersWhenIdle();
}

}  // namespace

void armScreen(int fd, std::string_view bytes, std::string_view afterSignal) noexcept {
  const std::sig_atomic_t next = gScreen.armed != 0 ? 1 - gScreen.active : gScreen.active;
  const auto slot = static_cast<std::size_t>(next);
  store(gScreen.sequences[slot][0], bytes);
  store(gScreen.sequences[slot][1], afterSignal);
  gScreen.fd = fd;
  publish();
  gScreen.active = next;
  gScreen.armed = 1;
  installHandlers();
}

void disarmScreen() noexcept {
  gScreen.armed = 0;
  removeHandlersWhenIdle();
}

void armModes(int fd, const termios& saved) noexcept {
  gModes.fd = fd;
  gModes.saved = saved;
  publish();
  gModes.armed = 1;
  installHandlers();
}

void armFileStatus(int fd, int flags, pid_t owner) noexcept {
  gFileStatus.fd = fd;
  gFileStatus.flags = flags;
  gFileStatus.owner = owner;
  publish();
  gFileStatus.armed = 1;
  installHandlers();
}

void restoreScreen() noexcept { restoreScreenPiece(false); }

void restoreModes() noexcept {
  if (gModes.armed == 0) return;
  gModes.armed = 0;
  while (jobcontrol::isForegroundOf(gModes.fd) && ::tcsetattr(gModes.fd, TCSANOW, &gModes.saved) != 0 &&
         errno == EINTR) {
  }
  removeHandlersWhenIdle();
}

void restoreFileStatus() noexcept {
  if (gFileStatus.armed == 0) return;
  gFileStatus.armed = 0;
  ::fcntl(gFileStatus.fd, F_SETFL, gFileStatus.flags);
  ::fcntl(gFileStatus.fd, F_SETOWN, gFileStatus.owner);
  removeHandlersWhenIdle();
}

void restoreAll() noexcept {
  restoreScreen();
  restoreModes();
  restoreFileStatus();
}

void restoreAllAfterSignal() noexcept {
  restoreScreenPiece(true);
  restoreModes();
  restoreFileStatus();
}

void suspendAll() noexcept {
  // A stop from elsewhere while in the background finds the shell's modes.
  if (!jobcontrol::isForegroundOf(gModes.armed != 0 ? gModes.fd : gScreen.fd)) return;
  if (gScreen.armed != 0) writeScreen(false);
  if (gModes.armed != 0) {
    while (::tcsetattr(gModes.fd, TCSANOW, &gModes.saved) != 0 && errno == EINTR) {
    }
  }
}

bool anyArmed() noexcept { return gScreen.armed != 0 || gModes.armed != 0 || gFileStatus.armed != 0; }

}  // namespace dorvane::platform::restore

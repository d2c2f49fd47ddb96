#include "platform/terminal/terminal_restore.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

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
struct ScreenPiece {
  int fd = -1;
  std::array<std::array<char, kMaxScreenBytes>, 2> bytes{};
  std::array<std::size_t, 2> length{};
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
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> installed{};
  bool active = false;
  bool exitHookRegistered = false;
};
SignalState gSignals;

void publish() noexcept { std::atomic_signal_fence(std::memory_order_seq_cst); }

void onEndingSignal(int sig) {
  const int savedErrno = errno;
  restoreAll();
  errno = savedErrno;
  std::signal(sig, SIG_DFL);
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
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    if (::sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    // An ignored signal (nohup) or someone else's handler stays as it is.
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction mine {};
    mine.sa_handler = onEndingSignal;
    sigemptyset(&mine.sa_mask);
    for (int other : kEndingSignals) sigaddset(&mine.sa_mask, other);
    mine.sa_flags = SA_RESTART;
    gSignals.installed[i] = ::sigaction(kEndingSignals[i], &mine, &gSignals.previous[i]) == 0;
  }
}

void removeHandlersWhenIdle() noexcept {
  if (!gSignals.active || anyArmed()) return;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (gSignals.installed[i]) ::sigaction(kEndingSignals[i], &gSignals.previous[i], nullptr);
    gSignals.installed[i] = false;
  }
  gSignals.active = false;
}

}  // namespace

void armScreen(int fd, std::string_view bytes) noexcept {
  const std::size_t length = bytes.size() < kMaxScreenBytes ? bytes.size() : kMaxScreenBytes;
  const std::sig_atomic_t next = gScreen.armed != 0 ? 1 - gScreen.active : gScreen.active;
  const auto slot = static_cast<std::size_t>(next);
  std::memcpy(gScreen.bytes[slot].data(), bytes.data(), length);
  gScreen.length[slot] = length;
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

void restoreScreen() noexcept {
  if (gScreen.armed == 0) return;
  gScreen.armed = 0;
  const auto slot = static_cast<std::size_t>(gScreen.active);
  writeAll(gScreen.fd, gScreen.bytes[slot].data(), gScreen.length[slot]);
  removeHandlersWhenIdle();
}

void restoreModes() noexcept {
  if (gModes.armed == 0) return;
  gModes.armed = 0;
  while (::tcsetattr(gModes.fd, TCSANOW, &gModes.saved) != 0 && errno == EINTR) {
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

void suspendAll() noexcept {
  if (gScreen.armed != 0) {
    const auto slot = static_cast<std::size_t>(gScreen.active);
    writeAll(gScreen.fd, gScreen.bytes[slot].data(), gScreen.length[slot]);
  }
  if (gModes.armed != 0) {
    while (::tcsetattr(gModes.fd, TCSANOW, &gModes.saved) != 0 && errno == EINTR) {
    }
  }
}

bool anyArmed() noexcept { return gScreen.armed != 0 || gModes.armed != 0 || gFileStatus.armed != 0; }

}  // namespace dorvane::platform::restore

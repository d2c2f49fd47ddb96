/*
 * Keeps a record of what must be put back (screen bytes, modes, descriptor flags and owner) and
 * puts it back on a normal call, at exit or when an ending signal arrives. Each arm function fills
 * its part and then sets the armed flag; each restore clears that flag before acting, so a second
 * restore does nothing. Arming installs no handlers: watchEndings does that, and they go once
 * releaseEndings has been called and no part is armed.
 */
#include "platform/terminal/terminal_restore.h"

#include <fcntl.h>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/posix/signal_action.h"
#include "platform/terminal/handler_state.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform::restore {
namespace {

using handlers::kEndingSignals;
using handlers::kMaxScreenBytes;
using handlers::ScreenSequence;

// The record lives in the handlers' one struct (handler_state.h).
handlers::RestoreRecord& record() noexcept { return handlers::state().restore; }

// For a handler that interrupts this same thread, only compiler reordering has to be held back:
// the stores before the fence stay ahead of the flag set after it.
void publish() noexcept { std::atomic_signal_fence(std::memory_order_seq_cst); }

void onEndingSignal(int sig) {
  const int savedErrno = errno;
  restoreAllAfterSignal();
  errno = savedErrno;
  // With the default action back, the raised signal ends the process as if it had not been caught,
  // so a waiting parent sees that signal as the cause.
  restoreDefaultAction(sig);
  std::raise(sig);
}

void exitHook() { restoreAll(); }

void installHandlers() noexcept {
  if (!record().exitHookRegistered) {
    // A run that ends through exit() without unwinding still puts things back.
    record().exitHookRegistered = std::atexit(exitHook) == 0;
  }
  if (record().handlersActive) return;
  record().handlersActive = true;
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int other : kEndingSignals) sigaddset(&blocked, other);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    // An ignored signal (nohup) or someone else's handler stays as it is.
    record().endingActions[i] =
        ScopedSignalAction(kEndingSignals[i], onEndingSignal, ScopedSignalAction::Over::kDefaultOnly, &blocked);
  }
}

// Once the session no longer watches and nothing is left to put back.
void removeHandlersWhenIdle() noexcept {
  // The restores, disarmScreen and releaseEndings call this, so whichever clears the last
  // condition takes the handlers off.
  if (!record().handlersActive || record().watched || anyArmed()) return;
  for (ScopedSignalAction& action : record().endingActions) action.restore();
  record().handlersActive = false;
}

// Longer input is cut at kMaxScreenBytes, the room a sequence has.
void store(ScreenSequence& sequence, std::string_view bytes) noexcept {
  sequence.length = bytes.size() < kMaxScreenBytes ? bytes.size() : kMaxScreenBytes;
  std::memcpy(sequence.bytes.data(), bytes.data(), sequence.length);
}

void writeScreen(bool afterSignal) noexcept {
  const auto slot = static_cast<std::size_t>(record().screen.active);
  const ScreenSequence& sequence = record().screen.sequences[slot][afterSignal ? 1 : 0];
  writeAll(record().screen.fd, sequence.bytes.data(), sequence.length);
}

void restoreScreenPiece(bool afterSignal) noexcept {
  if (record().screen.armed == 0) return;
  record().screen.armed = 0;
  // In the background the bytes are dropped, not postponed, since the flag is already clear.
  if (jobcontrol::isForegroundOf(record().screen.fd)) writeScreen(afterSignal);
  removeHandlersWhenIdle();
}

}  // namespace

void watchEndings() noexcept {
  record().watched = true;
  installHandlers();
}

void releaseEndings() noexcept {
  record().watched = false;
  removeHandlersWhenIdle();
}

void armScreen(int fd, std::string_view bytes, std::string_view afterSignal) noexcept {
  // A pair in use is not overwritten: when armed with slot 0 active, the new pair goes to slot 1
  // and active flips after the fence, so a signal midway still finds the old pair complete.
  const std::sig_atomic_t next = record().screen.armed != 0 ? 1 - record().screen.active : record().screen.active;
  const auto slot = static_cast<std::size_t>(next);
  store(record().screen.sequences[slot][0], bytes);
  store(record().screen.sequences[slot][1], afterSignal);
  record().screen.fd = fd;
  publish();
  record().screen.active = next;
  record().screen.armed = 1;
}

void disarmScreen() noexcept {
  record().screen.armed = 0;
  removeHandlersWhenIdle();
}

void armModes(int fd, const termios& saved) noexcept {
  record().modes.fd = fd;
  record().modes.saved = saved;
  publish();
  record().modes.armed = 1;
}

void armFileStatus(int fd, int flags, pid_t owner) noexcept {
  record().fileStatus.fd = fd;
  record().fileStatus.flags = flags;
  record().fileStatus.owner = owner;
  publish();
  record().fileStatus.armed = 1;
}

void restoreScreen() noexcept { restoreScreenPiece(false); }

void restoreModes() noexcept {
  if (record().modes.armed == 0) return;
  record().modes.armed = 0;
  // Setting modes from the background can raise SIGTTOU and stop the process, so the foreground is
  // checked again before each retry after EINTR.
  while (jobcontrol::isForegroundOf(record().modes.fd) &&
         ::tcsetattr(record().modes.fd, TCSANOW, &record().modes.saved) != 0 && errno == EINTR) {
  }
  removeHandlersWhenIdle();
}

void restoreFileStatus() noexcept {
  if (record().fileStatus.armed == 0) return;
  record().fileStatus.armed = 0;
  ::fcntl(record().fileStatus.fd, F_SETFL, record().fileStatus.flags);
  ::fcntl(record().fileStatus.fd, F_SETOWN, record().fileStatus.owner);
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
  if (!jobcontrol::isForegroundOf(record().modes.armed != 0 ? record().modes.fd : record().screen.fd)) return;
  // The armed flags stay set here, so an ending after the stop still restores everything.
  if (record().screen.armed != 0) writeScreen(false);
  if (record().modes.armed != 0) {
    while (::tcsetattr(record().modes.fd, TCSANOW, &record().modes.saved) != 0 && errno == EINTR) {
    }
  }
}

bool anyArmed() noexcept {
  return record().screen.armed != 0 || record().modes.armed != 0 || record().fileStatus.armed != 0;
}

}  // namespace dorvane::platform::restore

/*
 * Switches a descriptor to signalling arrival and back: the constructor records the old flags and
 * owner before it changes them, and release() puts them back while the SIGIO handler is still
 * installed.
 */
#include "platform/terminal/key_notice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/terminal/handler_state.h"
#include "platform/terminal/terminal_restore.h"

namespace dorvane::platform {
namespace {

// Only sets flags, since it can interrupt the program at any point.
void onArrival(int /*sig*/) {
  handlers::state().keysArrived = 1;
  handlers::state().keysAttention = 1;
}

}  // namespace

KeyNotice::KeyNotice(int fd) noexcept {
  const int flags = ::fcntl(fd, F_GETFL);
  struct stat status {};
  if (flags < 0 || ::fstat(fd, &status) != 0) return;
  // Only terminals, pipes and sockets signal arrival.
  if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode) && ::isatty(fd) != 1) return;
  handler_ = ScopedSignalAction(SIGIO, onArrival);
  if (!handler_.installed()) return;
  const pid_t owner = ::fcntl(fd, F_GETOWN);
  restore::armFileStatus(fd, flags, owner < 0 ? 0 : owner);
  signalled_ = ::fcntl(fd, F_SETOWN, ::getpid()) == 0 && ::fcntl(fd, F_SETFL, flags | O_ASYNC) == 0;
  // Whatever is already there is read at the first look.
  handlers::state().keysArrived = 0;
}

KeyNotice& KeyNotice::operator=(KeyNotice&& other) noexcept {
  if (this == &other) return *this;
  release();
  handler_ = std::move(other.handler_);
  signalled_ = std::exchange(other.signalled_, false);
  return *this;
}

// Goes by the handler, not by signalled_: when F_SETOWN succeeded but F_SETFL failed, signalled_
// is false and yet the owner must be put back.
void KeyNotice::release() noexcept {
  if (!handler_.installed()) return;
  restore::restoreFileStatus();
  handler_.restore();
  signalled_ = false;
}

}  // namespace dorvane::platform

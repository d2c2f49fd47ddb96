// The key notice: the descriptor the keys come from signals their arrival
// (O_ASYNC, SIGIO), and the handler only sets the flag the reader tests and
// the terminal keyboard's attention word, so that asking whether a key
// waits costs no system call. Held by the terminal session; a file or
// /dev/null gives no signal and is read on.
#pragma once

#include <csignal>

#include "platform/posix/signal_action.h"

namespace dorvane::platform {

class KeyNotice {
 public:
  KeyNotice() = default;
  // Asks `fd` to signal arrival where it can (a terminal, a pipe, a
  // socket): SIGIO's handler first, since its default action ends the
  // process, then the descriptor's owner and O_ASYNC, whose old values the
  // restore record holds for every ending.
  explicit KeyNotice(int fd) noexcept;
  KeyNotice(const KeyNotice&) = delete;
  KeyNotice& operator=(const KeyNotice&) = delete;
  // Takes over `other`'s notice, after putting back its own.
  KeyNotice& operator=(KeyNotice&& other) noexcept;
  ~KeyNotice() { release(); }

  // True when arrival on the descriptor is signalled.
  [[nodiscard]] bool signalled() const noexcept { return signalled_; }
  // The descriptor's flags and owner back, then SIGIO's action. Idempotent.
  void release() noexcept;

 private:
  ScopedSignalAction handler_;
  bool signalled_ = false;
};

}  // namespace dorvane::platform

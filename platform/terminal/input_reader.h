// Reads what has arrived on the keyboard's descriptor without waiting and,
// when nothing has arrived, without a system call: where the session's key
// notice (key_notice.h) signals arrival, only its flag is tested. A file or
// /dev/null gives no signal; it is read on until its end.
#pragma once

#include <sys/types.h>
#include <csignal>
#include <cstdint>
#include <vector>

#include "platform/terminal/handler_state.h"

namespace dorvane::platform {

class InputReader {
 public:
  // Reads `fd`, whose arrival the key notice signals when `signalled` (one
  // reader per process). An invalid or closed descriptor has ended from the
  // start.
  InputReader(int fd, bool signalled);
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // True when input may have arrived since the last read: the only test on
  // the path where nothing has. The key notice's flag is set by SIGIO and
  // cleared by the reader before it looks.
  // Inline: the keyboard asks at every text the console writes.
  [[nodiscard]] bool mayHaveInput() const noexcept {
    return !ended_ && (checkAgain_ || handlers::state().keysArrived != 0);
  }
  // Appends the bytes that have arrived, without blocking; a hang-up, the
  // end of a file or a read error ends the input.
  void readArrived(std::vector<std::uint8_t>& bytes);
  [[nodiscard]] bool ended() const noexcept { return ended_; }
  // Blocks until input arrives, or for at most `maxMilliseconds`.
  void waitForInput(int maxMilliseconds);
  // Forgets that input arrived, for a reader that may not read now.
  void setAside() noexcept {
    handlers::state().keysArrived = 0;
    checkAgain_ = false;
  }
  // Looks at the descriptor again at the next read.
  void lookAgain() noexcept { checkAgain_ = true; }

 private:
  int fd_;
  bool ended_ = false;
  bool checkAgain_ = true;  // read on: a file gives no signal
  bool signalled_;          // O_ASYNC is set on the descriptor
};

}  // namespace dorvane::platform

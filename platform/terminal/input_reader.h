// Reads what has arrived on the keyboard's descriptor without waiting and,
// when nothing has arrived, without a system call: the descriptor signals
// arrival (O_ASYNC, SIGIO) and the handler only sets a flag. A file or
// /dev/null gives no signal; it is read on until its end.
#pragma once

#include <csignal>
#include <cstdint>
#include <sys/types.h>
#include <vector>

#include "platform/posix/signal_action.h"

namespace dorvane::platform {

class InputReader {
 public:
  // Takes over signalled input on `fd` (one reader per process); puts back
  // the descriptor's flags, its owner and the SIGIO action when destroyed.
  // An invalid or closed descriptor has ended from the start.
  explicit InputReader(int fd);
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;
  ~InputReader();

  // True when input may have arrived since the last read: the only test on
  // the path where nothing has.
  // Inline: the keyboard asks at every text the console writes.
  [[nodiscard]] bool mayHaveInput() const noexcept {
    return !ended_ && (checkAgain_ || arrived_ != 0);
  }
  // Appends the bytes that have arrived, without blocking; a hang-up, the
  // end of a file or a read error ends the input.
  void readArrived(std::vector<std::uint8_t>& bytes);
  [[nodiscard]] bool ended() const noexcept { return ended_; }
  // Blocks until input arrives, or for at most `maxMilliseconds`.
  void waitForInput(int maxMilliseconds);
  // Forgets that input arrived, for a reader that may not read now.
  void setAside() noexcept {
    arrived_ = 0;
    checkAgain_ = false;
  }
  // Looks at the descriptor again at the next read.
  void lookAgain() noexcept { checkAgain_ = true; }

 private:
  void release() noexcept;
  static void onArrival(int sig);

  int fd_;
  // Set by SIGIO when input arrives (in the handlers' one struct,
  // handler_state.h); cleared by the reader before it looks.
  volatile std::sig_atomic_t& arrived_;
  bool ended_ = false;
  bool checkAgain_ = true;  // read on: a file gives no signal
  bool signalled_ = false;  // O_ASYNC is set on the descriptor
  ScopedSignalAction arrivalHandler_;
};

}  // namespace dorvane::platform

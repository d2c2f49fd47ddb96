// Reads what has arrived on the keyboard's descriptor without waiting and,
// when nothing has arrived, without a system call: where the session's key
// notice signals arrival, only its flag is tested. A file or /dev/null
// gives no signal; it is read on until its end.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <span>

namespace dorvane::platform {

class InputReader {
 public:
  // Reads `fd`, whose arrival sets `arrivals` (nullptr: arrival is not
  // signalled). An invalid or closed descriptor has ended from the start.
  InputReader(int fd, std::atomic<bool>* arrivals);
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // True when input may have arrived since the last read: the only test on
  // the path where nothing has.
  [[nodiscard]] bool mayHaveInput() const noexcept {
    return !ended_ && (checkAgain_ || (arrivals_ != nullptr && arrivals_->load(std::memory_order_relaxed)));
  }
  // The bytes that have arrived, read without blocking and valid until the
  // next read; a hang-up, the end of a file or a read error ends the input.
  [[nodiscard]] std::span<const std::uint8_t> readArrived();
  [[nodiscard]] bool ended() const noexcept { return ended_; }
  // Blocks until input arrives, or for at most `maxMilliseconds`.
  void waitForInput(int maxMilliseconds);
  // Forgets that input arrived, for a reader that may not read now.
  void setAside() noexcept {
    if (arrivals_ != nullptr) arrivals_->store(false, std::memory_order_relaxed);
    checkAgain_ = false;
  }
  // Looks at the descriptor again at the next read.
  void lookAgain() noexcept { checkAgain_ = true; }

 private:
  int fd_;
  std::atomic<bool>* arrivals_;
  bool ended_;
  bool checkAgain_ = true;  // read on: a file gives no signal
  std::array<std::uint8_t, 4096> buffer_;
};

}  // namespace dorvane::platform

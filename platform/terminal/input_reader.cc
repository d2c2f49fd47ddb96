#include "platform/terminal/input_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>

namespace dorvane::platform {

InputReader::InputReader(int fd, std::atomic<bool>* arrivals)
    : fd_(fd), arrivals_(arrivals), ended_(::fcntl(fd, F_GETFL) < 0) {}

std::span<const std::uint8_t> InputReader::readArrived() {
  if (!mayHaveInput()) return {};
  // Cleared before looking, so that input arriving meanwhile sets it again.
  if (arrivals_ != nullptr) arrivals_->store(false, std::memory_order_relaxed);
  // Asked first, so that even a blocking descriptor is read only when the
  // read returns at once; an end, a hang-up or a closed descriptor shows as
  // readable too, and its read ends the input.
  pollfd p{fd_, POLLIN, 0};
  const int ready = ::poll(&p, 1, 0);
  // Unsignalled (a file), or the poll failed: looked at again next time.
  checkAgain_ = arrivals_ == nullptr || ready < 0;
  if (ready <= 0) return {};
  const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
  // Looked at again after bytes, behind which more may wait (a full chunk, a
  // terminal's next line), and after an interrupted read; else the input ends.
  checkAgain_ = n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK));
  ended_ = !checkAgain_;
  return {buffer_.data(), n > 0 ? static_cast<std::size_t>(n) : 0};
}

void InputReader::waitForInput(int maxMilliseconds) {
  if (mayHaveInput() || ended_) return;
  pollfd p{fd_, POLLIN, 0};
  ::poll(&p, 1, maxMilliseconds < 0 ? 0 : maxMilliseconds);
  // Look at the descriptor next time whatever woke us: a signal that was
  // missed, a hang-up, or the timeout.
  checkAgain_ = true;
}

}  // namespace dorvane::platform

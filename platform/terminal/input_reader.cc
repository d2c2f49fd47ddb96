#include "platform/terminal/input_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <array>
#include <cerrno>

namespace dorvane::platform {
namespace {

constexpr std::size_t kChunk = 4096;

}  // namespace

InputReader::InputReader(int fd, std::atomic<bool>* arrivals) : fd_(fd), arrivals_(arrivals) {
  if (::fcntl(fd_, F_GETFL) < 0) {
    ended_ = true;
    checkAgain_ = false;
  }
}

void InputReader::readArrived(std::vector<std::uint8_t>& bytes) {
  if (!mayHaveInput()) return;
  // Cleared before looking, so that input arriving meanwhile sets it again.
  const bool signalled = arrivals_ != nullptr;
  if (signalled) arrivals_->store(false, std::memory_order_relaxed);
  checkAgain_ = !signalled;
  int available = 0;
  const bool counted = ::ioctl(fd_, FIONREAD, &available) == 0 && available > 0;
  if (!counted) {
    // Nothing counted (or no count for this kind of file): ask whether a
    // read would return, which is how an end or a hang-up shows.
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0) {
      checkAgain_ = true;
      return;
    }
    if (ready == 0) return;
    if ((p.revents & POLLNVAL) != 0) {
      ended_ = true;
      return;
    }
    available = static_cast<int>(kChunk);
  }
  std::array<std::uint8_t, kChunk> buffer{};
  const std::size_t wanted =
      static_cast<std::size_t>(available) < kChunk ? static_cast<std::size_t>(available) : kChunk;
  const ssize_t n = ::read(fd_, buffer.data(), wanted);
  if (n > 0) {
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
    // More may wait behind a full chunk, or in a file, which never signals.
    const bool more = counted ? static_cast<std::size_t>(available) > static_cast<std::size_t>(n)
                              : static_cast<std::size_t>(n) == kChunk;
    checkAgain_ = !signalled || more;
  } else if (n == 0) {
    ended_ = true;
  } else if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
    checkAgain_ = true;
  } else {
    ended_ = true;
  }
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

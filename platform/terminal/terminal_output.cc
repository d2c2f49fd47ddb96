#include "platform/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

namespace dorvane::platform {

namespace {

bool writeAll(int fd, const char* bytes, std::size_t length) noexcept {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Someone made the descriptor non-blocking: wait until it takes more.
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) return false;
    } else {
      if (n == 0) errno = EIO;
      return false;
    }
  }
  return true;
}

}  // namespace

DescriptorOutput::~DescriptorOutput() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void DescriptorOutput::send(std::string_view bytes) {
  if (!writeAll(fd_, bytes.data(), bytes.size())) {
    throw std::system_error(errno, std::generic_category(), "terminal write");
  }
}

TerminalWriter::TerminalWriter(int fd) : fd_(fd) {
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "terminal output");
  }
}

TerminalWriter::~TerminalWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TerminalWriter::push() {
  std::size_t done = 0;
  while (done < kept_.size()) {
    const ssize_t n = ::write(fd_, kept_.data() + done, kept_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Taken up again later: a signal (a stop, say) may want the run at
      // its next quiet point first.
      break;
    } else {
      const int error = n == 0 ? EIO : errno;
      kept_.clear();
      throw std::system_error(error, std::generic_category(), "terminal write");
    }
  }
  kept_.erase(0, done);
}

void TerminalWriter::send(std::string_view bytes) {
  kept_.append(bytes);
  push();
}

bool TerminalWriter::ready() {
  if (!kept_.empty()) push();
  if (!kept_.empty()) return false;
  // A serial line tells how much still waits in its queue; a pseudo-terminal
  // says 0 and shows its backlog by refusing writes instead.
  int queued = 0;
  return ::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= kQueueThreshold;
}

void TerminalWriter::drain(const std::function<void()>& whileWaiting) {
  while (!kept_.empty()) {
    push();
    if (kept_.empty()) break;
    pollfd p{fd_, POLLOUT, 0};
    if (::poll(&p, 1, 100) < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "terminal write");
    }
    if (whileWaiting) whileWaiting();
  }
}

}  // namespace dorvane::platform

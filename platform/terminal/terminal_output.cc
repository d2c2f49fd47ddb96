#include "platform/terminal/terminal_output.h"

#include <cerrno>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace dorvane::platform {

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

DescriptorOutput::~DescriptorOutput() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void DescriptorOutput::send(std::string_view bytes) {
  if (!writeAll(fd_, bytes.data(), bytes.size())) {
    throw std::system_error(errno, std::generic_category(), "terminal write");
  }
}

}  // namespace dorvane::platform

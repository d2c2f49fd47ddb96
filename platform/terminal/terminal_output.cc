#include "platform/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>
#include <utility>

namespace dorvane::platform {
namespace {

[[noreturn]] void raiseWriteError(int error) {
  throw std::system_error(error, std::generic_category(), "terminal write");
}

// Writes what `fd` takes now, and returns how much that was: it stops where
// a non-blocking descriptor takes nothing more or a signal interrupts the
// write, and throws when the host refuses.
std::size_t writeWhatItTakes(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      raiseWriteError(n == 0 ? EIO : errno);
    }
  }
  return done;
}

// Waits until `fd` takes more, for at most `milliseconds` (-1: no limit) or
// until a signal comes.
void waitToWrite(int fd, int milliseconds) {
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, milliseconds) < 0 && errno != EINTR) raiseWriteError(errno);
}

}  // namespace

void DescriptorOutput::send(std::string_view bytes) {
  // Someone may have made the descriptor non-blocking: it is waited for.
  for (std::size_t done = writeWhatItTakes(fd_, bytes); done < bytes.size();) {
    waitToWrite(fd_, -1);
    done += writeWhatItTakes(fd_, bytes.substr(done));
  }
}

TerminalWriter::TerminalWriter(int fd) : fd_(fd) {
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "terminal output");
  }
}

// Bytes still in kept_ are dropped here; a caller that needs them shown calls drain first.
TerminalWriter::~TerminalWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TerminalWriter::push() {
  // A signal (a stop, say) interrupting the write may want the run at its
  // next quiet point first: the rest waits. After an error nothing is kept.
  const std::string bytes = std::exchange(kept_, {});
  kept_ = bytes.substr(writeWhatItTakes(fd_, bytes));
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
  // A failed query counts as ready; otherwise 128 queued bytes pass and 129 do not.
  return ::ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= kQueueThreshold;
}

void TerminalWriter::drain(const std::function<void()>& whileWaiting) {
  for (push(); !kept_.empty(); push()) {
    waitToWrite(fd_, 100);
    if (whileWaiting) whileWaiting();
  }
}

}  // namespace dorvane::platform

// The screen and keyboard of the real host, chosen once at start: the
// controlling terminal when there is one, else memory and standard error.
#pragma once

#include <memory>
#include <utility>

#include "platform/display.h"
#include "platform/keyboard.h"

namespace dorvane::platform {

// A descriptor closed when its owner goes.
class OwnedDescriptor {
 public:
  OwnedDescriptor() = default;
  explicit OwnedDescriptor(int fd) noexcept : fd_(fd) {}
  OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~OwnedDescriptor();

 private:
  int fd_ = -1;
};

struct ConsoleHost {
  // The controlling terminal that the keyboard reads and the restore writes
  // to; declared first, so that it is closed after both.
  OwnedDescriptor terminal;
  std::unique_ptr<Display> display;
  std::unique_ptr<Keyboard> keyboard;
};

// With a controlling terminal, the screen and the keys are the terminal's
// (never standard input or output): the display draws on it with the
// sequences of its terminfo entry, or, where it cannot address the cursor
// or is narrower than 80 columns, writes the screen's text to it at the
// end. Without one, keys are standard input's bytes as they are and the
// screen's text goes to standard error at the end. Glyphs follow the
// codeset of the LC_CTYPE locale, which the caller has set.
[[nodiscard]] ConsoleHost openConsoleHost();

}  // namespace dorvane::platform

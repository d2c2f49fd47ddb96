// Where the bytes of a frame go: the terminal, or a test's buffer.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace dorvane::platform {

class TerminalOutput {
 public:
  TerminalOutput() = default;
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;
  virtual ~TerminalOutput() = default;

  // Sends all of `bytes`, or throws std::system_error when the host refuses.
  virtual void send(std::string_view bytes) = 0;
};

// Writes to a descriptor, retrying interrupted and partial writes.
class DescriptorOutput final : public TerminalOutput {
 public:
  // With `owned`, the descriptor is closed with this object.
  DescriptorOutput(int fd, bool owned) noexcept : fd_(fd), owned_(owned) {}
  ~DescriptorOutput() override;
  void send(std::string_view bytes) override;
  [[nodiscard]] int descriptor() const noexcept { return fd_; }

 private:
  int fd_;
  bool owned_;
};

// Keeps every byte sent, for tests that read frames byte for byte.
class StringOutput final : public TerminalOutput {
 public:
  void send(std::string_view bytes) override {
    text_.append(bytes);
    ++sends_;
  }
  // Everything sent so far, and forgets it.
  std::string take() { return std::exchange(text_, {}); }
  [[nodiscard]] int sends() const noexcept { return sends_; }

 private:
  std::string text_;
  int sends_ = 0;
};

// Writes all of `bytes` to `fd`: true on success, false with errno set.
// Async-signal-safe.
bool writeAll(int fd, const char* bytes, std::size_t length) noexcept;

}  // namespace dorvane::platform

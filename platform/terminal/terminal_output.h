// Where the bytes of a frame go: the terminal, or a test's buffer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace dorvane::platform {

class TerminalOutput {
 public:
  TerminalOutput() = default;
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;
  virtual ~TerminalOutput() = default;

  // Sends all of `bytes` (or, for an output that never waits, keeps what
  // the terminal does not take now and sends it first next time), or throws
  // std::system_error when the host refuses.
  virtual void send(std::string_view bytes) = 0;
  // True when the terminal has taken everything sent so far and a new frame
  // may follow. Never waits.
  [[nodiscard]] virtual bool ready() { return true; }
  // Waits until the terminal has taken everything sent so far, calling
  // `whileWaiting` (when given) at least every tenth of a second meanwhile.
  virtual void drain(const std::function<void()>& /*whileWaiting*/ = {}) {}
};

// Writes to a descriptor, retrying interrupted and partial writes, and
// waiting while a non-blocking one takes nothing.
class DescriptorOutput final : public TerminalOutput {
 public:
  // Leaves the descriptor open.
  explicit DescriptorOutput(int fd) noexcept : fd_(fd) {}
  void send(std::string_view bytes) override;

 private:
  int fd_;
};

// Frames to a terminal that may drain slowly or not at all (a slow serial
// link, a window nobody reads): sending never waits.
class TerminalWriter final : public TerminalOutput {
 public:
  // Bytes in the terminal's output queue above which it counts as behind.
  static constexpr int kQueueThreshold = 128;

  // Takes `fd` (closed with this object) and makes it non-blocking; it must
  // be a descriptor of its own, not one shared with the keyboard or a shell.
  explicit TerminalWriter(int fd);
  ~TerminalWriter() override;
  void send(std::string_view bytes) override;
  [[nodiscard]] bool ready() override;
  void drain(const std::function<void()>& whileWaiting = {}) override;

 private:
  // Writes kept bytes while the terminal takes them.
  void push();

  int fd_;
  std::string kept_;
};

}  // namespace dorvane::platform

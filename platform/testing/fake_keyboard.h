// A keyboard for tests: a queue of key presses the test types in, the break
// key, the end of input, and a hook that can deliver keys at a chosen poll.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/keyboard.h"

namespace dorvane::platform {

class FakeKeyboard final : public Keyboard {
 public:
  // Called on each keyPending() before it answers, with the number of that
  // poll counted from 1; it may type, press or end input.
  using PollHook = std::function<void(FakeKeyboard& keyboard, std::int64_t poll)>;

  // One key press per byte, each with that character code and scan code 0.
  void type(std::string_view keys);
  void press(KeyPress key);
  void pressBreak() { breakRequested_ = true; }
  // No key comes after those already queued.
  void endInput() { inputEnded_ = true; }
  void setPollHook(PollHook hook) { pollHook_ = std::move(hook); }

  [[nodiscard]] bool keyPending() override;
  // Throws std::logic_error when nothing is pending: the caller broke the
  // contract.
  KeyPress takeKey() override;
  void discardPending() override { queue_.clear(); }
  [[nodiscard]] bool breakRequested() override { return breakRequested_; }
  void clearBreak() override { breakRequested_ = false; }
  [[nodiscard]] bool inputEnded() override { return inputEnded_ && queue_.empty(); }
  void waitForInput(int maxMilliseconds) override;

  [[nodiscard]] std::int64_t pollCount() const { return polls_; }
  [[nodiscard]] int waitCount() const { return waits_; }
  [[nodiscard]] std::size_t pendingCount() const { return queue_.size(); }
  [[nodiscard]] bool breakPending() const { return breakRequested_; }

 private:
  std::deque<KeyPress> queue_;
  bool breakRequested_ = false;
  bool inputEnded_ = false;
  PollHook pollHook_;
  std::int64_t polls_ = 0;
  int waits_ = 0;
};

}  // namespace dorvane::platform

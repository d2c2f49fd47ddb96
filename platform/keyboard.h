// The keyboard: a queue of key presses and the break key, which arrives
// outside the queue and only sets a flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>

namespace dorvane::platform {

// A key press as the PC keyboard reports it: a character code, or 0 and a
// scan code for a key without one (F1 is 0/59, cursor up 0/72).
struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

class Keyboard {
 public:
  Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  virtual ~Keyboard() = default;

  // True when a whole key press is waiting. Never waits. Asked once per
  // record, so a keyboard answers from what it already knows whenever
  // nothing has arrived since the last look.
  [[nodiscard]] virtual bool keyPending() = 0;
  // Takes the oldest pending key press. Only called after keyPending().
  virtual KeyPress takeKey() = 0;
  // Drops every pending key press.
  virtual void discardPending() = 0;
  // True when the break key has been pressed and not yet cleared. Asked at
  // every text the console writes: it must cost next to nothing.
  [[nodiscard]] virtual bool breakRequested() = 0;
  virtual void clearBreak() = 0;
  // True when no key is pending and none can ever come again (the input
  // has ended).
  [[nodiscard]] virtual bool inputEnded() = 0;
  // Sleeps until input may have arrived, or at most `maxMilliseconds`.
  virtual void waitForInput(int maxMilliseconds) = 0;

  // The flag test in front of keyPending() and breakRequested(), which the
  // console makes once per record and at every text it writes: false only
  // when neither of them can answer true. One load, no virtual call.
  [[nodiscard]] bool mayHaveKeyOrBreak() const noexcept { return attention_.load(std::memory_order_relaxed); }

 protected:
  // The keyboard says whether a key may be pending or the break key may
  // have been pressed. The flag is lock-free, so that whatever learns of an
  // arrival may set it at any moment; a keyboard that never clears it has
  // keyPending() and breakRequested() asked at every look.
  void setAttention(bool attention) noexcept { attention_.store(attention, std::memory_order_relaxed); }
  [[nodiscard]] std::atomic<bool>& attentionFlag() noexcept { return attention_; }

 private:
  std::atomic<bool> attention_{true};
  // Set from signal handlers, which only a lock-free atomic may be.
  static_assert(std::atomic<bool>::is_always_lock_free);
};

// The key presses a keyboard has taken in and not yet handed out, oldest
// first: the queue every keyboard keeps.
class KeyQueue {
 public:
  [[nodiscard]] bool empty() const noexcept { return keys_.empty(); }
  void push(KeyPress key) { keys_.push_back(key); }
  // Each byte as the key press of that character code.
  void pushBytes(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) keys_.push_back(KeyPress{bytes[i], 0});
  }
  // The oldest key press; std::logic_error when there is none (a keyboard's
  // takeKey() is only called after keyPending()).
  KeyPress take() {
    if (keys_.empty()) throw std::logic_error("takeKey with no key pending");
    const KeyPress key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void clear() noexcept { keys_.clear(); }

 private:
  std::deque<KeyPress> keys_;
};

}  // namespace dorvane::platform

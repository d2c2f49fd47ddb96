// The keyboard: a queue of key presses and the break key, which arrives
// outside the queue and only sets a flag.
#pragma once

#include <csignal>
#include <cstdint>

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
  // when neither of them can answer true. No virtual call, no lock.
  [[nodiscard]] bool mayHaveKeyOrBreak() const noexcept { return *attention_ != 0; }

 protected:
  // For a keyboard that can tell from one word of its own: `word` must be
  // nonzero whenever a key may be pending or the break key may have been
  // pressed (a signal handler may set it). Until a keyboard names one, every
  // look asks keyPending() and breakRequested() themselves.
  void watchAttention(const volatile std::sig_atomic_t& word) noexcept { attention_ = &word; }
  // No key and no break can ever come again (the input has ended and
  // nothing of it is left).
  void quietFromNowOn() noexcept { attention_ = &kNeverAttention; }

 private:
  static constexpr std::sig_atomic_t kAlwaysAttention = 1;
  static constexpr std::sig_atomic_t kNeverAttention = 0;
  const volatile std::sig_atomic_t* attention_ = &kAlwaysAttention;
};

}  // namespace dorvane::platform

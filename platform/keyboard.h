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

  // True when a whole key press is waiting. Never waits; costs no host call
  // when nothing has arrived since the last look.
  [[nodiscard]] virtual bool keyPending() = 0;
  // Takes the oldest pending key press. Only called after keyPending().
  virtual KeyPress takeKey() = 0;
  // Drops every pending key press.
  virtual void discardPending() = 0;
  // True when the break key has been pressed and not yet cleared.
  [[nodiscard]] virtual bool breakRequested() = 0;
  virtual void clearBreak() = 0;
  // True when no key is pending and none can ever come again (the input
  // has ended).
  [[nodiscard]] virtual bool inputEnded() = 0;
  // Sleeps until input may have arrived, or at most `maxMilliseconds`.
  virtual void waitForInput(int maxMilliseconds) = 0;

  // False only when keyPending() and breakRequested() would both answer
  // false with nothing to take in. Inline and not virtual: the console asks
  // at every text it writes and at every poll, and makes the virtual call
  // only when this says there may be something. A keyboard that never
  // clears its attention is asked every time.
  [[nodiscard]] bool mayHaveInput() const noexcept { return *look_ != 0; }

 protected:
  // True: there may be a key or the break key without any new arrival.
  void setAttention(bool attention) noexcept {
    attention_ = attention;
    chooseFlag();
  }
  // A flag that a signal handler sets when input arrives; nullptr for none.
  void watchArrival(const volatile std::sig_atomic_t* flag) noexcept {
    arrival_ = flag;
    chooseFlag();
  }

 private:
  static constexpr std::sig_atomic_t kRaised = 1;
  static constexpr std::sig_atomic_t kLowered = 0;
  // One flag to read, so that the inline test is a single load.
  void chooseFlag() noexcept {
    if (attention_) {
      look_ = &kRaised;
    } else {
      look_ = arrival_ != nullptr ? arrival_ : &kLowered;
    }
  }

  bool attention_ = true;
  const volatile std::sig_atomic_t* arrival_ = nullptr;
  const volatile std::sig_atomic_t* look_ = &kRaised;
};

}  // namespace dorvane::platform

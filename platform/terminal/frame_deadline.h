// The deadline that paces frames: when the terminal display may send the
// next one.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/posix/signal_action.h"
#include "platform/terminal/clock.h"

namespace dorvane::platform {

// When the next frame may be sent. The display may ask at every record's
// quiet point, so asking must cost next to nothing; while passedWord() is
// zero it is not asked at all.
class FrameDeadline {
 public:
  FrameDeadline() = default;
  FrameDeadline(const FrameDeadline&) = delete;
  FrameDeadline& operator=(const FrameDeadline&) = delete;
  virtual ~FrameDeadline() = default;

  // Starts a wait of `milliseconds` from now.
  virtual void start(std::int64_t milliseconds) noexcept = 0;
  // True once the wait has passed; true before the first start.
  [[nodiscard]] virtual bool passed() const noexcept = 0;

  // A word that is nonzero whenever passed() may be true, so that a caller
  // may skip the question while it is zero (a signal handler may set it).
  // It may change at start(): ask again after each.
  [[nodiscard]] const volatile std::sig_atomic_t& passedWord() const noexcept { return *passedWord_; }

 protected:
  // Until a deadline names a word of its own, passed() is always asked.
  void watchPassedWord(const volatile std::sig_atomic_t& word) noexcept { passedWord_ = &word; }
  void askEveryTime() noexcept { passedWord_ = &kAlwaysAsk; }

 private:
  static constexpr std::sig_atomic_t kAlwaysAsk = 1;
  const volatile std::sig_atomic_t* passedWord_ = &kAlwaysAsk;
};

// Reads `clock` at every question: for a clock that a test sets.
class ClockDeadline final : public FrameDeadline {
 public:
  explicit ClockDeadline(Clock clock) : clock_(std::move(clock)) {}
  void start(std::int64_t milliseconds) noexcept override {
    due_ = clock_() + milliseconds;
    started_ = true;
  }
  [[nodiscard]] bool passed() const noexcept override { return !started_ || clock_() >= due_; }

 private:
  Clock clock_;
  std::int64_t due_ = 0;
  bool started_ = false;
};

// The frame timer's signal (SIGRTMIN) with the handler that sets the flag
// passed() reads; its disposition found comes back when the last holder
// lets go. Not installed() when the host refuses.
[[nodiscard]] std::shared_ptr<ScopedSignalAction> installFrameSignal();

// A one-shot host timer whose signal only sets the flag that passed() reads,
// which is also its passedWord() while the timer runs: no clock read and no
// system call while output runs, one timer start per frame. One per
// process. It keeps `signal` (the terminal session's) while it lives, so
// that no timer signal comes after the handler. Falls back to reading the
// monotonic clock when the host refuses the timer or the signal.
[[nodiscard]] std::unique_ptr<FrameDeadline> makeFrameTimer(std::shared_ptr<ScopedSignalAction> signal);

}  // namespace dorvane::platform

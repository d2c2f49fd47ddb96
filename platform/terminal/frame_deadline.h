// The deadline that paces frames: when the terminal display may send the
// next one.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/terminal/clock.h"

namespace dorvane::platform {

// When the next frame may be sent. The display may ask at every record's
// quiet point, so asking must cost next to nothing.
class FrameDeadline {
 public:
  FrameDeadline() = default;
  FrameDeadline(const FrameDeadline&) = delete;
  FrameDeadline& operator=(const FrameDeadline&) = delete;
  virtual ~FrameDeadline() = default;

  // Starts a wait of `milliseconds` from now. True when its passing sets
  // the flag named by announceTo(), so that passed() need not be asked
  // before; false when it must be asked at every question.
  virtual bool start(std::int64_t milliseconds) noexcept = 0;
  // True once the wait has passed; true before the first start.
  [[nodiscard]] virtual bool passed() const noexcept = 0;
  // The flag that the passing of each wait sets from now on, where the
  // deadline can (a timer's signal); nullptr: none.
  virtual void announceTo(std::atomic<bool>* /*flag*/) noexcept {}
};

// Reads `clock` at every question: for a clock that a test sets, and where
// the host has no timer.
class ClockDeadline final : public FrameDeadline {
 public:
  explicit ClockDeadline(Clock clock) : clock_(std::move(clock)) {}
  bool start(std::int64_t milliseconds) noexcept override {
    due_ = clock_() + milliseconds;
    started_ = true;
    return false;
  }
  [[nodiscard]] bool passed() const noexcept override { return !started_ || clock_() >= due_; }

 private:
  Clock clock_;
  std::int64_t due_ = 0;
  bool started_ = false;
};

}  // namespace dorvane::platform

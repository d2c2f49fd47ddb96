#include "platform/terminal/frame_deadline.h"

#include <csignal>
#include <ctime>
#include <utility>

#include "platform/posix/signal_action.h"
#include "platform/terminal/handler_state.h"

namespace dorvane::platform {
namespace {

// The flag in the handlers' one struct (handler_state.h): set by the
// timer's signal when the wait has passed, cleared by start().
void onTimerPassed(int /*sig*/) { handlers::state().framePassed = 1; }

class SignalDeadline final : public FrameDeadline {
 public:
  explicit SignalDeadline(std::shared_ptr<ScopedSignalAction> signal) noexcept : signal_(std::move(signal)) {}

  // Creates the timer under the signal's handler; false when the host refuses.
  bool open() noexcept {
    if (!signal_ || !signal_->installed()) return false;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGRTMIN;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return false;
    timerCreated_ = true;
    handlers::state().framePassed = 1;
    return true;
  }

  ~SignalDeadline() override {
    // The timer goes first, so that no signal comes after its handler.
    if (timerCreated_) ::timer_delete(timer_);
    handlers::state().framePassed = 1;
  }

  void start(std::int64_t milliseconds) noexcept override {
    handlers::state().framePassed = 0;
    itimerspec wait{};
    wait.it_value.tv_sec = static_cast<time_t>(milliseconds / 1000);
    wait.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1'000'000L;
    fallbackDue_ = 0;
    if (milliseconds <= 0 || ::timer_settime(timer_, 0, &wait, nullptr) != 0) {
      // No timer this time: the clock decides, so that frames still come,
      // and passed() is asked every time.
      fallbackDue_ = monotonicMilliseconds() + milliseconds;
      askEveryTime();
      return;
    }
    watchPassedWord(handlers::state().framePassed);
  }

  [[nodiscard]] bool passed() const noexcept override {
    if (handlers::state().framePassed != 0) return true;
    return fallbackDue_ != 0 && monotonicMilliseconds() >= fallbackDue_;
  }

 private:
  std::shared_ptr<ScopedSignalAction> signal_;  // let go after the timer is deleted
  timer_t timer_{};
  bool timerCreated_ = false;
  std::int64_t fallbackDue_ = 0;  // 0: the timer runs
};

}  // namespace

std::shared_ptr<ScopedSignalAction> installFrameSignal() {
  return std::make_shared<ScopedSignalAction>(SIGRTMIN, onTimerPassed);
}

std::unique_ptr<FrameDeadline> makeFrameTimer(std::shared_ptr<ScopedSignalAction> signal) {
  auto timer = std::make_unique<SignalDeadline>(std::move(signal));
  if (timer->open()) return timer;
  return std::make_unique<ClockDeadline>(monotonicMilliseconds);
}

}  // namespace dorvane::platform

// A step is the smallest unit of work that can be carried out again after the
// error trap has emptied the name table. Code that has restart points runs
// each of them through a StepRunner; the error trap is the real one.
#pragma once

#include <type_traits>
#include <utility>

namespace dorvane {

// A non-owning reference to a callable, cheap enough for the per-record path
// (no allocation, unlike std::function).
class StepBody {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, StepBody>>>
  StepBody(F&& f) noexcept  // NOLINT(google-explicit-constructor)
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o) { (*static_cast<std::remove_reference_t<F>*>(o))(); }) {}
  void operator()() const { call_(object_); }

 private:
  void* object_;
  void (*call_)(void*);
};

class StepRunner {
 public:
  StepRunner() = default;
  StepRunner(const StepRunner&) = delete;
  StepRunner& operator=(const StepRunner&) = delete;
  virtual ~StepRunner() = default;

  // Runs `body`. On a failure that the run survives (codes 7 and 9) the name
  // table is emptied and `body` runs again from its beginning; any other
  // failure ends the run. `where` names the step for the fatal report.
  virtual void run(const char* where, StepBody body) = 0;
};

// Runs every step once and lets failures through: for code that is tested
// without the error trap.
class DirectStepRunner final : public StepRunner {
 public:
  void run(const char* /*where*/, StepBody body) override { body(); }
};

}  // namespace dorvane

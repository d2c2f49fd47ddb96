// A step is the smallest unit of work that can be carried out again after the
// error trap has emptied the name table. Code that has restart points runs
// each of them through a StepRunner; the error trap is the real one.
#pragma once

#include <exception>
#include <new>

#include "runtypes/run_error.h"

namespace dorvane {

// Runs `body`; when it fails, hands the failure's code to `onFailure`, which
// is called inside the handler (so that it may rethrow with `throw;`). The
// one place that tells which code a raised failure carries; a RunEnded is no
// failure and passes. Returns true when `body` came back without failing.
template <class Body, class OnFailure>
bool runCatching(Body&& body, OnFailure&& onFailure) {
  try {
    body();
    return true;
  } catch (const RunError& failure) {
    onFailure(failure.code());
  } catch (const std::bad_alloc&) {
    onFailure(codes::kOutOfMemory);
  } catch (const std::exception&) {
    onFailure(codes::kUnexpectedFailure);
  }
  return false;
}

class StepRunner {
 public:
  StepRunner() = default;
  StepRunner(const StepRunner&) = delete;
  StepRunner& operator=(const StepRunner&) = delete;
  virtual ~StepRunner() = default;

  // Runs `body`. On a failure that the run survives (codes 7 and 9) the name
  // table is emptied and `body` runs again from its beginning; any other
  // failure ends the run. `where` names the step for the fatal report.
  // A template, so that the per-record path calls its steps directly: a
  // step that does not fail costs its mark and nothing else.
  template <class Body>
  void run(const char* where, Body&& body) {
    runRestarting</*mark=*/true>(where, body);
  }

  // Runs `body` as run() does, leaving the mark of the step before in place:
  // for a step that the next step follows at once. Its own failures name it
  // all the same (they reach recover() with `where`); only a failure outside
  // any step reads the mark, and none can come between the two.
  template <class Body>
  void runUnmarked(const char* where, Body&& body) {
    runRestarting</*mark=*/false>(where, body);
  }

  // Notes the step under way when it is not run through run(): a step whose
  // failures are all reported, never survived, needs no restart, only its
  // name for the fatal report.
  void at(const char* where) noexcept { current_ = where; }

  // Runs `body` as a step of that kind, noting its name only when it fails
  // (a failure passes on unchanged), so that a step that does not fail
  // costs nothing. For a step that the next step's mark follows at once:
  // after it, only that mark can be the step begun last that a report names.
  template <class Body>
  void runNotingFailure(const char* where, Body&& body) {
    try {
      body();
    } catch (...) {
      current_ = where;
      throw;
    }
  }

 protected:
  // Called inside the handler of a step's failure with the failure's code
  // and how often the step has been restarted. Returns when the step is to
  // run again; otherwise it ends the run or rethrows the failure (`throw;`).
  virtual void recover(int code, const char* where, int attempt) = 0;

  // For the fatal report of a failure outside any step: the step begun last
  // of those that mark themselves (run(), at(), and a runNotingFailure()
  // step once it has failed). It is not put back when the step ends.
  const char* current_ = nullptr;

 private:
  template <bool kMark, class Body>
  void runRestarting(const char* where, Body& body) {
    for (int attempt = 0;; ++attempt) {
      if constexpr (kMark) current_ = where;
      if (runCatching(body, [&](int code) { recover(code, where, attempt); })) return;
    }
  }
};

// Runs every step once and lets failures through: for code that is tested
// without the error trap.
class DirectStepRunner final : public StepRunner {
 protected:
  void recover(int /*code*/, const char* /*where*/, int /*attempt*/) override { throw; }
};

}  // namespace dorvane

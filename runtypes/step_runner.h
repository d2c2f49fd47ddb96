// A step is the smallest unit of work that the error trap handles as one:
// it carries the step out again after emptying the name table, or it ends
// the run with a report that names the step. Code with restart points runs
// each of its steps through a StepRunner; the error trap is the real one.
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

// The two kinds of step. Either way `where` names the step in the fatal
// report, and a step that does not fail costs nothing beyond its body: the
// place of a failure is taken when the failure arrives. Work that fails
// outside every step is reported under the innermost step around it.
class StepRunner {
 public:
  StepRunner() = default;
  StepRunner(const StepRunner&) = delete;
  StepRunner& operator=(const StepRunner&) = delete;
  virtual ~StepRunner() = default;

  // A step that the run may carry out again. On a failure that the run
  // survives (codes 7 and 9) the name table is emptied and `body` runs
  // again from its beginning; any other failure ends the run.
  template <class Body>
  void run(const char* where, Body&& body) {
    // The handlers take copies, not references: a step that does not fail
    // then keeps nothing in memory for them.
    for (int attempt = 0;; ++attempt) {
      if (runCatching(body, [this, where, attempt](int code) { recover(code, where, attempt); })) return;
    }
  }

  // A step that is never carried out again: every failure in it ends the
  // run, one that would be survived elsewhere with the fatal report. For
  // steps that emptying the name table cannot help (a record's read or
  // write, the size of a file) and for work not restartable as a whole.
  template <class Body>
  void runOnce(const char* where, Body&& body) {
    runCatching(body, [this, where](int code) { endWithFailure(code, where); });
  }

 protected:
  // Called inside the handler of a run() step's failure with the failure's
  // code and how often the step has been restarted. Returns when the step
  // is to run again; otherwise it ends the run or rethrows (`throw;`).
  virtual void recover(int code, const char* where, int attempt) = 0;
  // Called inside the handler of a runOnce() step's failure: ends the run,
  // or rethrows the failure (`throw;`).
  [[noreturn]] virtual void endWithFailure(int code, const char* where) = 0;
};

// Runs every step once and lets failures through: for code that is tested
// without the error trap.
class DirectStepRunner final : public StepRunner {
 protected:
  void recover(int /*code*/, const char* /*where*/, int /*attempt*/) override { throw; }
  [[noreturn]] void endWithFailure(int /*code*/, const char* /*where*/) override { throw; }
};

}  // namespace dorvane

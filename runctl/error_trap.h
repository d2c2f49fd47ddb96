// The error trap: every failure of the run comes here. Memory exhausted (7)
// and a full name table (9) are survived: the name table is emptied and the
// failing step runs again from its beginning. Every other code is reported
// and ends the run.
#pragma once

#include <functional>

#include "console/console.h"
#include "runctl/run_ender.h"
#include "runtypes/step_runner.h"

namespace dorvane::runctl {

// Exit status of a run that ended with a failure report. A failure is never
// reported as success.
inline constexpr std::uint8_t kFailureExitCode = 1;

class ErrorTrap final : public StepRunner {
 public:
  ErrorTrap(console::Console& console, RunEnder& ender) : console_(console), ender_(ender) {}

  // Makes the trap the receiver of every failure raised afterwards.
  void arm() { armed_ = true; }
  // What a reset does: empty the name table; and whether it is empty already
  // (a restarted step that fails again with an empty table cannot be helped
  // by another reset).
  void onReset(std::function<void()> resetNameTable, std::function<bool()> nameTableEmpty);

 protected:
  void recover(int code, const char* where, int attempt) override;
  [[noreturn]] void endWithFailure(int code, const char* where) override;

 private:
  // Decides, after a failure in step `where` on attempt `attempt`: returns
  // when the step is to run again; otherwise ends the run.
  void handle(int code, const char* where, int attempt, bool restartable);
  [[noreturn]] void report(int code);
  [[noreturn]] void fatalReport(int code, const char* where);

  console::Console& console_;
  RunEnder& ender_;
  std::function<void()> resetNameTable_;
  std::function<bool()> nameTableEmpty_;
  bool armed_ = false;
  bool busy_ = false;
  // The step whose failure the trap is handling: a failure that arrives
  // meanwhile (while the report is written) arose in that step.
  const char* handling_ = nullptr;
};

}  // namespace dorvane::runctl

// The single way a run ends: every open file is closed and the process's exit
// status is handed to the program's entry.
#pragma once

#include "runtypes/run_state.h"
#include "userlog/record_file.h"

namespace dorvane::runctl {

class RunEnder {
 public:
  RunEnder(RunState& state, userlog::RecordFiles& files) : state_(state), files_(files) {}
  RunEnder(const RunEnder&) = delete;
  RunEnder& operator=(const RunEnder&) = delete;

  // Closes all files (failures of a close are discarded) and unwinds to the
  // program's entry with the run's exit code. Leaves the screen unchanged.
  [[noreturn]] void endRun();
  // The same with the exit code set first.
  [[noreturn]] void endRunWith(std::uint8_t exitCode);

 private:
  RunState& state_;
  userlog::RecordFiles& files_;
};

}  // namespace dorvane::runctl

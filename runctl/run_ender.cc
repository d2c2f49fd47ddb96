/*
 * Closes the run's record files before throwing RunEnded with the exit code from the shared state.
 */
#include "runctl/run_ender.h"

#include "runtypes/run_ended.h"

namespace dorvane::runctl {

void RunEnder::endRun() {
  files_.closeAllFiles();
  throw RunEnded{state_.exitCode};
}

void RunEnder::endRunWith(std::uint8_t exitCode) {
  state_.exitCode = exitCode;
  endRun();
}

}  // namespace dorvane::runctl

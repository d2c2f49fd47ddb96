#include "app/program.h"

#include "app/run_driver.h"
#include "console/console.h"
#include "runctl/error_trap.h"
#include "runctl/run_ender.h"
#include "runtypes/run_ended.h"
#include "runtypes/run_state.h"
#include "userlog/record_file.h"

namespace dorvane::app {

int runProgram(const platform::TypedText& commandTail, platform::Host& host, merge::NameLookup lookup) {
  // Order matters from here on: the console's callback refers to the ender, so the ender is
  // declared first and outlives it.
  RunState state;
  userlog::RecordFiles files(host.files);
  runctl::RunEnder ender(state, files);
  console::Console console(host.display, host.keyboard, [&ender] { ender.endRun(); });
  runctl::ErrorTrap trap(console, ender);
  DriverContext context{state, files, console, trap, ender, lookup};
  int exitCode = state.exitCode;
  try {
    trap.arm();
    // The whole run as one step that is never repeated: a failure that
    // escapes every finer step ends the run, a survivable one with the
    // fatal report.
    trap.runOnce("running the merge", [&] { runDriver(context, commandTail); });
  } catch (const RunEnded& ended) {
    // The driver never returns normally, so its status travels in the exception: 2 after an N to
    // the overwrite question.
    exitCode = ended.exitCode;
  }
  // Every ending came through the run ender, which has closed all files.
  console.finish();
  return exitCode;
}

int runProgram(std::string_view commandTail, platform::Host& host, merge::NameLookup lookup) {
  return runProgram(platform::TypedText::ofBytes(commandTail), host, lookup);
}

}  // namespace dorvane::app

// The run from the command line to its ending: banner, input checks, help
// text, the overwrite question, the two passes and the totals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "merge/name_table.h"
#include "platform/cp437/cp437.h"
#include "runctl/error_trap.h"
#include "runctl/run_ender.h"
#include "runtypes/run_state.h"
#include "userlog/record_file.h"

namespace dorvane::app {

// The command-line tail as one text: the arguments joined with single
// blanks, leading blanks removed.
[[nodiscard]] std::string joinArgumentsAsTail(const std::vector<std::string>& arguments);

struct DriverContext {
  RunState& state;
  userlog::RecordFiles& files;
  console::Console& console;
  runctl::ErrorTrap& trap;
  runctl::RunEnder& ender;
  merge::NameLookup nameLookup = merge::NameLookup::kIndexed;
};

// Runs the whole run; every road ends through the run ender, so this returns
// only by unwinding.
// `commandTail` is the tail as typed and as the screen shows it.
[[noreturn]] void runDriver(DriverContext& context, const platform::TypedText& commandTail);

}  // namespace dorvane::app

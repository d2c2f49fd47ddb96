// One pass over a source user log: its per-file row, the size check, and for
// every record the progress row, duplicate detection and the copy to the end
// of the output file, with ESC ending the run after any record.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "merge/name_table.h"
#include "runctl/run_ender.h"
#include "runtypes/run_state.h"
#include "runtypes/step_runner.h"
#include "userlog/record_file.h"

namespace dorvane::merge {

// What a pass works with; all of it outlives the pass.
struct PassContext {
  RunState& state;
  userlog::RecordFiles& files;
  userlog::RecordFile& output;
  NameTable& names;
  console::Console& console;
  StepRunner& steps;
  runctl::RunEnder& ender;
};

// Copies the file named by state.inputName to the end of the output file.
// Returns when every record has been copied and the source closed; ends the
// run itself on a bad size and on ESC.
void runSourcePass(PassContext& context);

// True when a source of `sizeBytes` bytes holds a whole number of records.
[[nodiscard]] bool holdsWholeRecords(std::uint64_t sizeBytes) noexcept;

// Reports the source `name` as its pass reports a size that is no whole
// number of records ("Reading ", the name, ":", then the two error lines),
// closes every file and ends the run with exit status 2. For a size known
// before any pass runs.
[[noreturn]] void refuseBadSizedSource(std::string_view name, console::Console& console, StepRunner& steps,
                                       userlog::RecordFiles& files, runctl::RunEnder& ender);

}  // namespace dorvane::merge

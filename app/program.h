// One whole run of the program on a given host: the real one from main, or a
// test's fakes.
#pragma once

#include <string_view>

#include "merge/name_table.h"
#include "platform/cp437/cp437.h"
#include "platform/host.h"

namespace dorvane::app {

// Runs the merge for the command-line tail and returns the exit status. The
// screen is handed back to the host (Display::finish) before it returns.
// `lookup` is how the name table finds a remembered key; both ways give the
// same answers (the slot scan is there to measure the index against).
[[nodiscard]] int runProgram(const platform::TypedText& commandTail, platform::Host& host,
                             merge::NameLookup lookup = merge::NameLookup::kIndexed);
// The same for a tail whose bytes are shown as they are (ASCII, a test's).
[[nodiscard]] int runProgram(std::string_view commandTail, platform::Host& host,
                             merge::NameLookup lookup = merge::NameLookup::kIndexed);

}  // namespace dorvane::app

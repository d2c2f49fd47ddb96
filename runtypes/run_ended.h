// Ending the run. endRun never returns: it unwinds to the program's entry by
// throwing RunEnded, which carries the exit status. RunEnded is deliberately
// not a std::exception, so that no failure handler can mistake it for one.
#pragma once

#include <cstdint>

namespace dorvane {

struct RunEnded {
  std::uint8_t exitCode;
};

}  // namespace dorvane

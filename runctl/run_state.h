// The run-wide record: set up by the run driver, read and raised by the passes
// and duplicate detection.
#pragma once

#include <cstdint>
#include <string>

namespace dorvane {

struct RunState {
  std::string versionText;     // shown in the banner
  std::string outputName;      // the merged file, always in the current directory
  std::string commandTail;     // upper-cased; set to "?" to ask for the help text
  std::string firstName;
  std::string secondName;
  // The input names as the operator typed them, cut from the tail at the
  // same places: the host is asked for these spellings first.
  std::string firstTypedName;
  std::string secondTypedName;
  std::string overwriteAnswer;  // last upper-cased key read at the overwrite prompt
  std::string inputName;        // the file the current pass reads
  std::string inputTypedName;   // the same as typed
  int passFlag = 0;             // 0: first input, 1: second input
  float usersWritten = 0;       // whole numbers, held as 32-bit floats
  float duplicatesMarked = 0;
  std::uint8_t exitCode = 0;
};

}  // namespace dorvane

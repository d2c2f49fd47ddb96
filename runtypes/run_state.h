// The run-wide record: set up by the run driver, read and raised by the passes
// and duplicate detection.
#pragma once

#include <cstdint>
#include <string>

namespace dorvane {

// Which input the current pass reads: every name of the first is only
// remembered; names of the second are also looked up.
enum class Pass : std::uint8_t { kFirst, kSecond };

inline constexpr char kNoAnswer = '\0';

struct RunState {
  std::string versionText;  // shown in the banner
  std::string outputName;   // the merged file, always in the current directory
  std::string commandTail;  // upper-cased
  // The help text ends the run instead of the merge: the tail held a "?",
  // had no blank between two names, or named a missing input.
  bool helpWanted = false;
  std::string firstName;
  std::string secondName;
  // The input names as the operator typed them, cut from the tail at the
  // same places: the host is asked for these spellings first.
  std::string firstTypedName;
  std::string secondTypedName;
  // The last upper-cased key read at the overwrite prompt; kNoAnswer before
  // the first key and for a key without a character code.
  char overwriteAnswer = kNoAnswer;
  std::string inputName;       // the file the current pass reads
  std::string inputTypedName;  // the same as typed
  Pass passFlag = Pass::kFirst;
  // Whole numbers held as 32-bit floats, as the run counts them. Exact: a
  // float holds every whole number up to 2^24 (16,777,216), and the run
  // never counts beyond 2^23, since each input stays below 2^31 bytes,
  // that is below 2^22 records of 512 bytes.
  float usersWritten = 0;
  float duplicatesMarked = 0;
  std::uint8_t exitCode = 0;
};

}  // namespace dorvane

// Runs the real dorvane binary the way an operator or a script does, with no
// controlling terminal: a new session, keys from standard input, the screen's
// text on standard error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dorvane::testing {

struct BinaryRun {
  std::vector<std::string> arguments;
  std::filesystem::path workingDirectory;
  // Bytes fed to standard input, which is then closed; nullopt: /dev/null.
  std::optional<std::string> keys;
  // A file-size limit for the run (RLIMIT_FSIZE), in bytes.
  std::optional<long> fileSizeLimit;
  int timeoutSeconds = 60;
};

struct BinaryResult {
  int exitCode = -1;    // -1 when it ended by a signal or timed out
  int signal = 0;
  bool timedOut = false;
  std::string out;      // standard output
  std::string err;      // standard error: the screen's text
};

[[nodiscard]] BinaryResult runBinary(const BinaryRun& run);

// The path of the binary under test.
[[nodiscard]] std::string binaryPath();

}  // namespace dorvane::testing

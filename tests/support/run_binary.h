// Runs the real dorvane binary the way an operator or a script does, with no
// controlling terminal: a new session, keys from standard input, the screen's
// text on standard error.
#pragma once

#include <sys/types.h>

#include <chrono>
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
  // The keys come through a pipe (all written at the start, then its end)
  // instead of a file.
  bool keysThroughPipe = false;
  // A file-size limit for the run (RLIMIT_FSIZE), in bytes.
  std::optional<long> fileSizeLimit;
  // A command that runs the binary (setpriv, prlimit): its words come
  // before the binary's path.
  std::vector<std::string> wrapper;
  // Standard error is a pipe whose reading end is closed before the run
  // starts: nothing it writes there can arrive.
  bool closedStandardError = false;
  // Standard error is a pipe that is full before the run starts and is not
  // read until the run has ended (a reader that has stalled).
  bool stalledStandardError = false;
  int timeoutSeconds = 60;
};

struct BinaryResult {
  int exitCode = -1;  // -1 when it ended by a signal or timed out
  int signal = 0;
  bool timedOut = false;
  std::string out;  // standard output
  std::string err;  // standard error: the screen's text
};

// The binary started and running; finish() collects what it wrote and how
// it ended. A process never finished is killed.
class RunningBinary {
 public:
  explicit RunningBinary(const BinaryRun& run);
  RunningBinary(const RunningBinary&) = delete;
  RunningBinary& operator=(const RunningBinary&) = delete;
  ~RunningBinary();

  [[nodiscard]] pid_t pid() const { return pid_; }
  // Sends `signal` to the process.
  void signal(int signal) const;
  // Reads standard output and standard error to their end and waits for the
  // process, at most the run's timeout.
  BinaryResult finish();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int stalledErr_ = -1;  // the reading end of a stalled standard error
  std::chrono::steady_clock::time_point deadline_;
  bool finished_ = false;
};

[[nodiscard]] BinaryResult runBinary(const BinaryRun& run);

// A run of the binary with `arguments` in `directory`, its keys `keys`
// (nullopt: /dev/null); the rest as BinaryRun has it.
[[nodiscard]] BinaryRun runIn(const std::filesystem::path& directory, std::vector<std::string> arguments,
                              std::optional<std::string> keys = std::nullopt);

// The words that run the binary under strace with `inject` (its -e
// argument), for BinaryRun::wrapper; a sanitizer's leak check, which cannot
// run under ptrace, is left out.
[[nodiscard]] std::vector<std::string> underStrace(const std::string& inject);
// True where strace can trace a process here.
[[nodiscard]] bool straceWorks();

// The path of the binary under test.
[[nodiscard]] std::string binaryPath();

// The name of the binary's process, as pkill matches it: the emulator's in
// a cross build, whose binary runs under qemu.
[[nodiscard]] std::string binaryProcessName();

// The emulator that runs the binary in a cross build (qemu-aarch64, ...),
// empty where it runs natively.
[[nodiscard]] std::string binaryEmulator();

void sleepMilliseconds(int milliseconds);

// The state letter of a process ("R", "S", "T" for stopped), from the
// kernel; empty once it has gone (a run can end between two looks).
[[nodiscard]] std::string processState(pid_t pid);

// Fills the pipe or terminal at `fd` until it takes no more; `fd` keeps its
// blocking mode.
void fillUntilFull(int fd);

// Waits until `condition` holds, checking every millisecond, at most
// `timeout`; returns whether it held.
template <class Condition>
bool waitFor(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    sleepMilliseconds(1);
  }
  return true;
}

}  // namespace dorvane::testing

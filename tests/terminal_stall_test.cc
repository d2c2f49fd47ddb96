// A terminal that takes nothing never slows the merge: the program on a
// pseudo-terminal whose queue is full before the run starts and whose
// reader stops until USERLOG.BBS is complete, against one whose reader
// drains it all the time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/scratch_directory.h"
#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

using Clock = std::chrono::steady_clock;
using platform::ScratchDirectory;

// Records per input and rounds; DORVANE_STALL_RECORDS and
// DORVANE_STALL_ROUNDS set others for a measurement.
long setting(const char* name, long fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && std::atol(value) > 0 ? std::atol(value) : fallback;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Fills the terminal's queue until it takes no more.
void fillQueue(int slave) {
  const int flags = ::fcntl(slave, F_GETFL);
  ::fcntl(slave, F_SETFL, flags | O_NONBLOCK);
  const std::string filler(4096, 'x');
  while (::write(slave, filler.data(), filler.size()) > 0) {
  }
  ::fcntl(slave, F_SETFL, flags);
}

// Reads whatever the terminal has for us without waiting; false once the
// other side has gone.
bool drain(int master, int milliseconds) {
  char buffer[65536];
  pollfd p{master, POLLIN, 0};
  while (::poll(&p, 1, milliseconds) > 0) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    milliseconds = 0;
  }
  return true;
}

struct StallRun {
  double secondsToComplete = 0;  // until USERLOG.BBS held every record
  int status = -1;
};

// Starts the merge of FIRST.BBS and SECOND.BBS in `dir` on a new 80 x 25
// pseudo-terminal, whose queue is full from the start when `stalled`.
// Gives the child and the terminal's other side.
std::pair<pid_t, int> startOnTerminal(const std::filesystem::path& dir, bool stalled) {
  std::filesystem::remove(dir / "USERLOG.BBS");
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  int slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {-1, -1};
  if (stalled) fillQueue(slave);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(master);
    ::close(slave);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    const std::string binary = binaryPath();
    ::execl(binary.c_str(), binary.c_str(), "FIRST.BBS", "SECOND.BBS", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(slave);
  return {child, master};
}

void writeInputs(const std::filesystem::path& dir, long records) {
  for (const char* name : {"FIRST.BBS", "SECOND.BBS"}) {
    writeFile(dir / name, "");
    std::filesystem::resize_file(dir / name, static_cast<std::uintmax_t>(records) * kRecord);
  }
}

StallRun runOnTerminal(const std::filesystem::path& dir, bool stalled, std::uintmax_t outputBytes) {
  const auto started = Clock::now();
  const auto [child, master] = startOnTerminal(dir, stalled);
  if (child < 0) return {};
  StallRun run;
  const auto giveUp = started + std::chrono::seconds(120);
  const auto complete = [&] {
    std::error_code error;
    return std::filesystem::file_size(dir / "USERLOG.BBS", error) == outputBytes;
  };
  while (!complete() && Clock::now() < giveUp) {
    if (stalled) {
      ::usleep(2000);
    } else {
      drain(master, 2);
    }
  }
  run.secondsToComplete = std::chrono::duration<double>(Clock::now() - started).count();
  // The reader comes back: the run draws its last frame and ends.
  while (drain(master, 100) && Clock::now() < giveUp) {
    if (::waitpid(child, &run.status, WNOHANG) == child) break;
  }
  if (run.status == -1) {
    if (Clock::now() >= giveUp) ::kill(child, SIGKILL);
    ::waitpid(child, &run.status, 0);
  }
  ::close(master);
  return run;
}

// The merge completes while the terminal takes nothing at all: USERLOG.BBS
// holds every record long before the reader comes back.
TEST(TerminalStall, AStalledTerminalNeverHoldsTheMergeBack) {
  ScratchDirectory dir;
  constexpr long kRecords = 300'000;
  writeInputs(dir.path(), kRecords);
  const std::uintmax_t outputBytes = 2 * static_cast<std::uintmax_t>(kRecords) * kRecord;
  const StallRun s = runOnTerminal(dir.path(), true, outputBytes);
  ASSERT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << "stalled run, status " << s.status;
  std::error_code error;
  EXPECT_EQ(std::filesystem::file_size(dir / "USERLOG.BBS", error), outputBytes);
  EXPECT_LT(s.secondsToComplete, 100.0) << "the merge waited for the terminal";
}

// The speed of a merge on a stalled terminal against one on a draining
// terminal: a measurement, so it runs only where one is asked for
// (DORVANE_SPEED_TESTS=1, as the benchmark's runs set it), never in the
// default suite, where a busy machine would make it fail by noise.
TEST(TerminalStallSpeed, AStalledTerminalKeepsTheMergeAtTheSpeedOfADrainingOne) {
  if (std::getenv("DORVANE_SPEED_TESTS") == nullptr) GTEST_SKIP() << "a speed measurement: DORVANE_SPEED_TESTS=1";
  ScratchDirectory dir;
  const long records = setting("DORVANE_STALL_RECORDS", 300'000);
  const long rounds = setting("DORVANE_STALL_ROUNDS", 3);
  writeInputs(dir.path(), records);
  const std::uintmax_t outputBytes = 2 * static_cast<std::uintmax_t>(records) * kRecord;
  // Alternated, so that a busy machine weighs on both.
  std::vector<double> draining;
  std::vector<double> stalled;
  for (long round = 0; round < rounds; ++round) {
    const StallRun d = runOnTerminal(dir.path(), false, outputBytes);
    ASSERT_TRUE(WIFEXITED(d.status) && WEXITSTATUS(d.status) == 0) << "draining run, status " << d.status;
    draining.push_back(d.secondsToComplete);
    const StallRun s = runOnTerminal(dir.path(), true, outputBytes);
    ASSERT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << "stalled run, status " << s.status;
    stalled.push_back(s.secondsToComplete);
  }
  const double bestDraining = *std::min_element(draining.begin(), draining.end());
  const double bestStalled = *std::min_element(stalled.begin(), stalled.end());
  std::printf(
      "%ld records per input, %ld rounds: draining best %.3f s median %.3f s, stalled best %.3f s "
      "median %.3f s; speed ratio best %.3f, median %.3f\n",
      records, rounds, bestDraining, median(draining), bestStalled, median(stalled), bestDraining / bestStalled,
      median(draining) / median(stalled));
  RecordProperty("speed_ratio", std::to_string(median(draining) / median(stalled)));
  // A terminal that stalls the merge keeps it waiting for as long as the
  // terminal does (here: for ever); a generous bound keeps a busy machine
  // from failing the test by noise.
  EXPECT_LT(bestStalled, bestDraining * 1.5 + 0.5);
}

// ESC typed on a terminal that takes nothing still ends the copy after the
// current record; the last screen, with "Abort", waits for the terminal.
TEST(TerminalStall, EscapeIsHonouredWhileTheTerminalTakesNothing) {
  ScratchDirectory dir;
  constexpr long kRecords = 4'000'000;
  writeInputs(dir.path(), kRecords);
  const auto [child, master] = startOnTerminal(dir.path(), true);
  ASSERT_GT(child, 0);
  const auto output = dir / "USERLOG.BBS";
  const auto giveUp = Clock::now() + std::chrono::seconds(30);
  std::error_code error;
  while (std::filesystem::file_size(output, error) < 100 * kRecord && Clock::now() < giveUp) ::usleep(2000);
  ASSERT_EQ(::write(master, "\x1b", 1), 1);
  // Copying stops: the size holds still while the terminal is not read.
  std::uintmax_t size = 0;
  for (std::uintmax_t last = 1; size != last && Clock::now() < giveUp;) {
    last = size;
    ::usleep(300'000);
    size = std::filesystem::file_size(output, error);
  }
  EXPECT_LT(size, 2 * static_cast<std::uintmax_t>(kRecords) * kRecord);
  EXPECT_EQ(size % kRecord, 0U);
  std::string shown;
  char buffer[65536];
  int status = -1;
  // Everything the run sends, until it has ended and nothing is left.
  bool ended = false;
  while (Clock::now() < giveUp) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      shown.append(buffer, static_cast<std::size_t>(n));
    } else if (ended) {
      break;
    }
    if (!ended && ::waitpid(child, &status, WNOHANG) == child) ended = true;
  }
  if (status == -1) {
    if (Clock::now() >= giveUp) ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(shown.find("Abort"), std::string::npos);
}

}  // namespace
}  // namespace dorvane::testing

// A terminal that takes nothing never slows the merge: the program on a
// pseudo-terminal whose queue is full before the run starts and whose
// reader stops until USERLOG.BBS is complete, against one whose reader
// drains it all the time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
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
using namespace std::chrono_literals;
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

// In a forked child: the merge of FIRST.BBS and SECOND.BBS in `dir`, its
// standard streams on /dev/null, so that the terminal it was given as its
// controlling one (`slave`, closed here) is its only screen, of type `term`.
[[noreturn]] void execMergeOnTerminal(const std::filesystem::path& dir, int slave,
                                      const char* term = "xterm-256color") {
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  ::dup2(null, STDERR_FILENO);
  ::close(slave);
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  ::setenv("TERM", term, 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  const std::string binary = binaryPath();
  ::execl(binary.c_str(), binary.c_str(), "FIRST.BBS", "SECOND.BBS", static_cast<char*>(nullptr));
  ::_exit(127);
}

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
  if (stalled) fillUntilFull(slave);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::close(master);
    execMergeOnTerminal(dir, slave);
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

// The run as a shell's job on a new 80 x 25 pseudo-terminal: a session
// leader (the shell's part, which waits for it) and the run in a process
// group of its own in the terminal's foreground, so that job control
// applies and a stop really stops it.
struct Job {
  pid_t shell = -1;  // exits with the run's status, or 128 and the signal that ended it
  pid_t run = -1;
  int master = -1;
};

struct JobSetting {
  bool stalled = false;       // the terminal's output stopped (as Ctrl+S does) and its queue full
  bool ignoreHangup = false;  // started as nohup starts it
  const char* term = "xterm-256color";
};

// The terminal types the run meets: one it draws on, and one that cannot
// address the cursor, which gets the screen's text.
constexpr const char* kTerminalTypes[] = {"xterm-256color", "dumb"};

Job startJob(const std::filesystem::path& dir, JobSetting setting) {
  std::filesystem::remove(dir / "USERLOG.BBS");
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  Job job;
  int slave = -1;
  int report[2];
  if (::openpty(&job.master, &slave, nullptr, nullptr, &size) != 0 || ::pipe(report) != 0) return {};
  job.shell = ::fork();
  if (job.shell == 0) {
    ::close(job.master);
    ::close(report[0]);
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGTTOU, SIG_IGN);
    if (setting.stalled) {
      fillUntilFull(slave);
      ::tcflow(slave, TCOOFF);
    }
    const pid_t run = ::fork();
    if (run == 0) {
      ::setpgid(0, 0);
      ::tcsetpgrp(slave, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      ::signal(SIGHUP, setting.ignoreHangup ? SIG_IGN : SIG_DFL);
      execMergeOnTerminal(dir, slave, setting.term);
    }
    ::setpgid(run, run);
    if (::write(report[1], &run, sizeof run) != sizeof run) ::_exit(125);
    int status = 0;
    while (::waitpid(run, &status, 0) == run && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  ::close(slave);
  ::close(report[1]);
  if (::read(report[0], &job.run, sizeof job.run) != sizeof job.run) job.run = -1;
  ::close(report[0]);
  return job;
}

// The shell's part's status once it has ended, -1 while it runs.
int endedWith(pid_t shell) {
  int status = 0;
  if (::waitpid(shell, &status, WNOHANG) != shell) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

// On a terminal that takes nothing (its output stopped, its queue full), a
// stop from the keyboard or from outside still stops the run at once with
// the shell's modes back, a continue lets it go on, and SIGTERM ends it at
// once: nothing the run does for them waits for the terminal.
void stopAndEndOnAStalledTerminal(const std::filesystem::path& dir, const char* term) {
  const Job job = startJob(dir, {.stalled = true, .term = term});
  ASSERT_GT(job.run, 0);
  std::error_code error;
  const auto output = dir / "USERLOG.BBS";
  ASSERT_TRUE(waitFor([&] { return std::filesystem::file_size(output, error) > 100 * kRecord; }, 30s));
  // The terminal's modes, as the run's side of it has them.
  const int terminal = ::open(::ptsname(job.master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const auto modes = [terminal] {
    termios now{};
    ::tcgetattr(terminal, &now);
    return now.c_lflag & (ICANON | ECHO);
  };
  EXPECT_TRUE(waitFor([&] { return modes() == 0; }, 3s)) << "raw mode while the run holds the terminal";
  for (const int stop : {SIGTSTP, SIGTTOU, SIGTTIN}) {
    SCOPED_TRACE(stop);
    ASSERT_EQ(::kill(-job.run, stop), 0);
    EXPECT_TRUE(waitFor([&] { return processState(job.run) == "T"; }, 3s)) << "stopped at once";
    EXPECT_EQ(modes(), static_cast<tcflag_t>(ICANON | ECHO)) << "the shell's modes while stopped";
    ASSERT_EQ(::kill(-job.run, SIGCONT), 0);
    EXPECT_TRUE(waitFor([&] { return processState(job.run) != "T"; }, 3s)) << "going on after the continue";
    EXPECT_TRUE(waitFor([&] { return modes() == 0; }, 3s)) << "raw mode again";
  }
  ASSERT_EQ(::kill(job.run, SIGTERM), 0);
  int status = -1;
  EXPECT_TRUE(waitFor([&] { return (status = endedWith(job.shell)) != -1; }, 3s)) << "ended at once";
  EXPECT_EQ(status, 128 + SIGTERM);
  if (status == -1) {
    ::kill(job.run, SIGKILL);
    ::waitpid(job.shell, nullptr, 0);
  }
  ::close(terminal);
  ::close(job.master);
}

TEST(TerminalStall, StopsAndEndingsActAtOnceOnAStalledTerminal) {
  ScratchDirectory dir;
  writeInputs(dir.path(), 4'000'000);
  for (const char* term : kTerminalTypes) {
    SCOPED_TRACE(term);
    stopAndEndOnAStalledTerminal(dir.path(), term);
  }
}

void finishWithoutTheTerminal(const std::filesystem::path& dir, long records, const char* term) {
  const std::uintmax_t outputBytes = 2 * static_cast<std::uintmax_t>(records) * kRecord;
  const Job job = startJob(dir, {.ignoreHangup = true, .term = term});
  ASSERT_GT(job.run, 0);
  std::error_code error;
  const auto output = dir / "USERLOG.BBS";
  ASSERT_TRUE(waitFor(
      [&] {
        drain(job.master, 1);
        return std::filesystem::file_size(output, error) > 1000 * kRecord;
      },
      30s));
  ::close(job.master);  // the terminal goes away
  int status = -1;
  EXPECT_TRUE(waitFor([&] { return (status = endedWith(job.shell)) != -1; }, 120s));
  if (status == -1) {
    ::kill(job.run, SIGKILL);
    ::waitpid(job.shell, nullptr, 0);
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::filesystem::file_size(output, error), outputBytes);
}

// A run started as nohup starts it, whose terminal goes away (its window
// closed, the link dropped), goes on as with no terminal and finishes its
// merge: the whole output, exit status 0.
TEST(TerminalStall, ARunWhoseTerminalGoesAwayFinishesItsMerge) {
  ScratchDirectory dir;
  constexpr long kRecords = 300'000;
  writeInputs(dir.path(), kRecords);
  for (const char* term : kTerminalTypes) {
    SCOPED_TRACE(term);
    finishWithoutTheTerminal(dir.path(), kRecords, term);
  }
}

}  // namespace
}  // namespace dorvane::testing

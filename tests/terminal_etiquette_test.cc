// The program in a real terminal as full-screen tools are used: keys from the
// terminal whatever standard input is, job control, resizing, frames that
// never show half a record, and terminals of other kinds and locales, read
// through the bytes the pane receives.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/scratch_directory.h"
#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

using platform::ScratchDirectory;
using namespace std::chrono_literals;

std::string dorvane() { return shellQuote(binaryPath()); }

// The text of `file`, empty while it does not exist.
std::string textOf(const std::filesystem::path& file) {
  return std::filesystem::exists(file) ? readFile(file) : std::string();
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A large sparse input keeps a pass busy long enough for keys and resizes
// to arrive while it runs.
void writeLargeLog(const std::filesystem::path& path, std::uintmax_t records) {
  writeFile(path, "");
  std::filesystem::resize_file(path, records * kRecord);
}

// Records named after their own number: N0000001, N0000002, ...
std::string numberedLog(int records) {
  std::string log;
  log.reserve(static_cast<std::size_t>(records) * kRecord);
  char name[16];
  for (int k = 1; k <= records; ++k) {
    std::snprintf(name, sizeof name, "N%07d", k);
    log += userRecord(name);
  }
  return log;
}

// A pane's command starts once the test has begun to record the pane's
// bytes and says so with the file "recording".
const std::string kAfterRecording = "while [ ! -e recording ]; do sleep 0.02; done; ";

class TerminalEtiquette : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_FAIL() << "tmux is not installed (tools/install-deps.sh installs it)";
  }
  // Waits until `file` in the scratch directory holds a whole line.
  bool waitForFile(const std::string& file, std::chrono::milliseconds timeout = 60s) {
    return waitFor([&] { return textOf(dir_ / file).find('\n') != std::string::npos; }, timeout);
  }
  std::string fileText(const std::string& file) { return trimmed(readFile(dir_ / file)); }

  ScratchDirectory dir_;
};

// Standard input is a pipe that never ends: ESC and the break key still
// come from the terminal, and Ctrl+\ no longer kills the run with SIGQUIT.
TEST_F(TerminalEtiquette, KeysComeFromTheTerminalWhateverStandardInputIs) {
  const struct {
    const char* name;
    const char* key;
    bool aborted;  // ESC writes "Abort"; the break key ends without a word
  } kCases[] = {{"a pipe on standard input, ESC", "Escape", true},
                {"a pipe on standard input, Ctrl+\\", "C-\\\\", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A lambda, so that a failed ASSERT ends this case only.
    [&] {
      ScratchDirectory dir;
      writeLargeLog(dir / "BIG.BBS", 2'000'000);
      writeFile(dir / "B.BBS", userLog({"BOB"}));
      TmuxSession pane("stty -g > before.stty; sleep 30 | { " + dorvane() +
                           " BIG.BBS B.BBS; echo $? > rc; stty -g < /dev/tty > after.stty; printf '[done]'; }; "
                           "exec sleep 600",
                       dir.path());
      ASSERT_TRUE(pane.waitForText("Record")) << c.name << "\n" << pane.text();
      pane.sendKeys(c.key);
      ASSERT_TRUE(pane.waitForText("[done]", 30s)) << c.name << "\n" << pane.text();
      EXPECT_EQ(trimmed(readFile(dir / "rc")), "0") << c.name;
      const std::vector<std::string> rows = lines(pane.text());
      ASSERT_GE(rows.size(), 4U) << c.name;
      EXPECT_EQ(rows[2], "Reading BIG.BBS: 2000000 records found.") << c.name;
      if (c.aborted) {
        EXPECT_EQ(rows[4], "Abort") << c.name;
      } else {
        // The break key ends the run at the next write, which writes nothing;
        // what comes next starts on the row below the progress row.
        ASSERT_EQ(rows.size(), 5U) << c.name;
        EXPECT_TRUE(std::regex_match(rows[3], std::regex("Record \\d+"))) << c.name << ": " << rows[3];
        EXPECT_EQ(rows[4], "[done]") << c.name;
      }
      EXPECT_LT(std::filesystem::file_size(dir / "USERLOG.BBS"), 2'000'000ULL * kRecord) << c.name;
      EXPECT_EQ(readFile(dir / "before.stty"), readFile(dir / "after.stty")) << c.name;
    }();
  }
}

// A loop that reads its own input runs once per line: each run takes its
// answer from the terminal and leaves the loop's input alone.
TEST_F(TerminalEtiquette, AReadLoopKeepsItsInput) {
  writeFile(dir_ / "A.BBS", userLog({"ALICE"}));
  writeFile(dir_ / "USERLOG.BBS", "old");
  TmuxSession pane("printf 'a\\nb\\nc\\n' | while read x; do " + dorvane() +
                       " A.BBS A.BBS; echo \"run $x $?\" >> runs; done; echo end >> runs; exec sleep 600",
                   dir_.path());
  for (int run = 1; run <= 3; ++run) {
    ASSERT_TRUE(pane.waitForText("Overwrite USERLOG.BBS? (y/n)")) << run << "\n" << pane.text();
    pane.sendKeys("n");
    ASSERT_TRUE(waitFor([&] { return lines(textOf(dir_ / "runs")).size() >= static_cast<std::size_t>(run); }, 20s))
        << run << "\n"
        << pane.text();
  }
  ASSERT_TRUE(waitForFile("runs"));
  EXPECT_TRUE(waitFor([&] { return fileText("runs").find("end") != std::string::npos; }, 20s));
  EXPECT_EQ(fileText("runs"), "run a 2\nrun b 2\nrun c 2\nend");
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), "old");
}

// The processes a process has started, from the kernel's list.
std::vector<pid_t> childrenOf(const std::string& pid) {
  std::vector<pid_t> children;
  std::istringstream list(readFile("/proc/" + pid + "/task/" + pid + "/children"));
  for (pid_t child = 0; list >> child;) children.push_back(child);
  return children;
}

// The run's own process: the last of the pane's descendants (the pane's
// shell, then a wrapper such as sh -c, then the run).
pid_t runUnder(const std::string& panePid) {
  pid_t run = 0;
  for (std::vector<pid_t> children = childrenOf(panePid); !children.empty();
       children = childrenOf(std::to_string(run))) {
    run = children.front();
  }
  return run;
}

// Ctrl+Z, or a stop signal from elsewhere, in an interactive shell, with the
// run started by the shell or through a wrapper of its own job (sh -c): while
// stopped, the terminal is the shell's again (echo and line editing on,
// autowrap on, cursor shown); after fg the run is in raw mode again (ESC
// aborts instead of echoing) and the whole screen is drawn again.
TEST_F(TerminalEtiquette, SuspendAndResumeWithTheShellsJobControl) {
  const auto signalTheRun = [](int sig) {
    return [sig](TmuxSession& pane) { ::kill(runUnder(pane.paneFormat("#{pane_pid}")), sig); };
  };
  const struct {
    const char* name;
    bool throughSh;  // started as sh -c '...', whose sh stops at once with it
    std::function<void(TmuxSession&)> suspend;
  } kCases[] = {
      {"Ctrl+Z", false, [](TmuxSession& pane) { pane.sendKeys("C-z"); }},
      {"SIGTSTP", false, signalTheRun(SIGTSTP)},
      {"SIGTTOU from elsewhere", false, signalTheRun(SIGTTOU)},
      {"SIGTTIN from elsewhere", false, signalTheRun(SIGTTIN)},
      {"Ctrl+Z, started through sh -c", true, [](TmuxSession& pane) { pane.sendKeys("C-z"); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A lambda, so that a failed ASSERT ends this case only.
    [&] {
      ScratchDirectory dir;
      writeLargeLog(dir / "BIG.BBS", 4'000'000);
      writeFile(dir / "B.BBS", userLog({"BOB"}));
      TmuxSession pane("PS1='$ ' exec bash --norc --noprofile -i", dir.path());
      ASSERT_TRUE(pane.waitForText("$")) << c.name << "\n" << pane.text();
      const std::string run = dorvane() + " BIG.BBS B.BBS";
      pane.sendKeys(shellQuote(c.throughSh ? "sh -c '" + run + "; true'" : run) + " Enter");
      ASSERT_TRUE(pane.waitForText("Record")) << c.name << "\n" << pane.text();
      c.suspend(pane);
      ASSERT_TRUE(pane.waitForText("Stopped")) << c.name << "\n" << pane.text();
      EXPECT_EQ(pane.paneFormat("#{wrap_flag}"), "1") << c.name << ": autowrap back on while stopped";
      EXPECT_EQ(pane.paneFormat("#{cursor_flag}"), "1") << c.name << ": cursor shown while stopped";
      pane.sendKeys(shellQuote("stty -a > stopped.stty") + " Enter");
      EXPECT_TRUE(waitFor([&] { return textOf(dir / "stopped.stty").find("icanon") != std::string::npos; }, 20s))
          << c.name;
      const std::string modes = readFile(dir / "stopped.stty");
      for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon"}) {
        EXPECT_TRUE(std::regex_search(modes, std::regex(std::string("(^|\\s)") + mode + "(\\s|$)")))
            << c.name << ": " << mode << " while stopped:\n"
            << modes;
      }
      const std::uintmax_t writtenWhileStopped = std::filesystem::file_size(dir / "USERLOG.BBS");
      // Nothing to await here: the file must stay the same for a while.
      std::this_thread::sleep_for(200ms);
      EXPECT_EQ(std::filesystem::file_size(dir / "USERLOG.BBS"), writtenWhileStopped) << c.name << ": stopped";

      pane.sendKeys("fg Enter");
      // Raw mode comes back before the screen is drawn again.
      ASSERT_TRUE(waitFor([&] { return lines(pane.text()).front() == bannerRows()[0]; }, 30s)) << c.name << "\n"
                                                                                               << pane.text();
      pane.sendKeys("Escape");
      ASSERT_TRUE(pane.waitForText("Abort", 30s)) << c.name << "\n" << pane.text();
      const std::vector<std::string> rows = lines(pane.text());
      ASSERT_GE(rows.size(), 5U) << c.name;
      EXPECT_EQ(rows[0], bannerRows()[0]) << c.name << ": redrawn from the grid";
      EXPECT_EQ(rows[1], "") << c.name;
      EXPECT_EQ(rows[2], "Reading BIG.BBS: 4000000 records found.") << c.name;
      EXPECT_EQ(rows[3].rfind("Record ", 0), 0U) << c.name << ": " << rows[3];
      EXPECT_EQ(rows[4], "Abort") << c.name;
      EXPECT_EQ(pane.text().find("^["), std::string::npos) << c.name << ": ESC was a key, not echoed";
      EXPECT_EQ(pane.paneFormat("#{wrap_flag}"), "1") << c.name;
      EXPECT_EQ(pane.paneFormat("#{cursor_flag}"), "1") << c.name;
    }();
  }
}

// An interactive shell in a pane, with the run started from its prompt.
struct ShellRun {
  explicit ShellRun(const std::filesystem::path& directory)
      : pane("PS1='$ ' exec bash --norc --noprofile -i", directory) {}
  bool start(const std::string& arguments) {
    if (!pane.waitForText("$")) return false;
    pane.sendKeys(shellQuote(dorvane() + " " + arguments) + " Enter");
    return pane.waitForText("Record");
  }
  // The run's process: the shell's one child.
  pid_t run() {
    const std::vector<pid_t> children = childrenOf(pane.paneFormat("#{pane_pid}"));
    return children.empty() ? 0 : children.front();
  }
  TmuxSession pane;
};

std::uintmax_t sizeOf(const std::filesystem::path& file) {
  std::error_code ignored;
  const std::uintmax_t size = std::filesystem::file_size(file, ignored);
  return size == static_cast<std::uintmax_t>(-1) ? 0 : size;
}

// The shell's job control with the run in the background: the merge goes
// on quietly (a line the shell prints stays intact while USERLOG.BBS
// grows), never waits in a read of the terminal, and comes back whole.
TEST_F(TerminalEtiquette, ABackgroundRunGoesOnQuietlyAndComesBackWhole) {
  const struct {
    const char* name;
    std::uintmax_t records;
    std::function<void(ShellRun&, const std::filesystem::path&)> inTheBackground;
    bool escapeAfterFg;  // else the run ends by itself
  } kCases[] = {
      {"bg, a line of the shell, fg, ESC", 4'000'000,
       [](ShellRun& shell, const std::filesystem::path& dir) {
         shell.pane.sendKeys("bg Enter");
         ASSERT_TRUE(shell.pane.waitForText("&")) << shell.pane.text();
         shell.pane.sendKeys(shellQuote("echo hello-from-the-shell") + " Enter");
         ASSERT_TRUE(shell.pane.waitForText("\nhello-from-the-shell\n$")) << shell.pane.text();
         const std::uintmax_t before = sizeOf(dir / "USERLOG.BBS");
         ASSERT_TRUE(waitFor([&] { return sizeOf(dir / "USERLOG.BBS") > before + 50'000'000; }, 60s))
             << "the merge stopped in the background";
         const std::string screen = shell.pane.text();
         const std::vector<std::string> rows = lines(screen);
         const auto line = std::find(rows.begin(), rows.end(), "hello-from-the-shell");
         ASSERT_NE(line, rows.end()) << screen;
         EXPECT_EQ(rows.back(), "$") << screen;
         EXPECT_EQ(std::count_if(line, rows.end(),
                                 [](const std::string& row) { return row.find("Record") != std::string::npos; }),
                   0)
             << "nothing drawn over the shell:\n"
             << screen;
       },
       true},
      {"bg; sleep 3, a line typed meanwhile, fg", 4'000'000,
       [](ShellRun& shell, const std::filesystem::path&) {
         shell.pane.sendKeys(shellQuote("bg; sleep 3") + " Enter");
         ASSERT_TRUE(shell.pane.waitForText("&")) << shell.pane.text();
         shell.pane.sendKeys(shellQuote("echo typed-during-the-sleep") + " Enter");
         ASSERT_TRUE(shell.pane.waitForText("\ntyped-during-the-sleep\n$", 60s)) << shell.pane.text();
       },
       false},
      {"bg until the run ends, fg", 2'000'000,
       [](ShellRun& shell, const std::filesystem::path&) {
         const pid_t run = shell.run();
         shell.pane.sendKeys("bg Enter");
         ASSERT_TRUE(shell.pane.waitForText("&")) << shell.pane.text();
         // The end waits, stopped, for the terminal.
         ASSERT_TRUE(waitFor([&] { return processState(run) == "T"; }, 120s)) << shell.pane.text();
         EXPECT_EQ(shell.pane.text().find("users written"), std::string::npos) << shell.pane.text();
       },
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    writeLargeLog(dir / "BIG.BBS", c.records);
    writeFile(dir / "B.BBS", userLog({"BOB"}));
    ShellRun shell(dir.path());
    ASSERT_TRUE(shell.start("BIG.BBS B.BBS")) << shell.pane.text();
    shell.pane.sendKeys("C-z");
    ASSERT_TRUE(shell.pane.waitForText("Stopped")) << shell.pane.text();
    c.inTheBackground(shell, dir.path());
    if (::testing::Test::HasFatalFailure()) return;
    shell.pane.sendKeys("fg Enter");
    if (c.escapeAfterFg) {
      ASSERT_TRUE(waitFor([&] { return lines(shell.pane.text()).front() == bannerRows()[0]; }, 30s))
          << "redrawn from the grid:\n"
          << shell.pane.text();
      shell.pane.sendKeys("Escape");
      ASSERT_TRUE(shell.pane.waitForText("\nAbort\n", 30s)) << shell.pane.text();
    } else {
      ASSERT_TRUE(shell.pane.waitForText("users written.", 120s)) << shell.pane.text();
    }
    ASSERT_TRUE(shell.pane.waitForText("\n$")) << shell.pane.text();
    shell.pane.sendKeys(shellQuote("echo status=$?") + " Enter");
    ASSERT_TRUE(shell.pane.waitForText("status=0")) << shell.pane.text();
    const std::vector<std::string> rows = lines(shell.pane.text());
    ASSERT_GE(rows.size(), 5U);
    EXPECT_EQ(rows[0], bannerRows()[0]);
    EXPECT_EQ(rows[2], "Reading BIG.BBS: " + std::to_string(c.records) + " records found.");
    if (!c.escapeAfterFg) {
      EXPECT_EQ(rows[3], "Reading B.BBS: 1 records found.");
      EXPECT_EQ(sizeOf(dir / "USERLOG.BBS"), (c.records + 1) * kRecord) << "the whole output";
    }
    EXPECT_EQ(shell.pane.text().find("^["), std::string::npos) << "ESC was a key, not echoed";
  }
}

// Processes that keep every core busy while they live, at the lowest
// priority.
class BusyCores {
 public:
  BusyCores() {
    for (unsigned i = 0; i < std::max(1U, std::thread::hardware_concurrency()); ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        (void)::nice(19);
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (child > 0) children_.push_back(child);
    }
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;
  ~BusyCores() {
    for (const pid_t child : children_) ::kill(child, SIGKILL);
    for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
  }

 private:
  std::vector<pid_t> children_;
};

// Ctrl+Z, then fg or bg (and fg later), cycle after cycle on a run started
// through sh -c, with every core kept busy meanwhile: each Ctrl+Z stops the
// run, and each fg and bg has it merge again; it never stays stopped. Long
// and heavy, so it runs only where asked for (DORVANE_SPEED_TESTS=1);
// DORVANE_SUSPEND_CYCLES sets the count (200).
TEST_F(TerminalEtiquette, SuspendCyclesUnderAWrapperNeverFreezeTheRun) {
  if (std::getenv("DORVANE_SPEED_TESTS") == nullptr) GTEST_SKIP() << "long and heavy: DORVANE_SPEED_TESTS=1";
  const char* setting = std::getenv("DORVANE_SUSPEND_CYCLES");
  const int cycles = setting != nullptr && std::atoi(setting) > 0 ? std::atoi(setting) : 200;
  ScratchDirectory dir;
  writeLargeLog(dir / "BIG.BBS", 4'000'000);
  writeFile(dir / "B.BBS", userLog({"BOB"}));
  TmuxSession pane("PS1='$ ' exec bash --norc --noprofile -i", dir.path());
  ASSERT_TRUE(pane.waitForText("$")) << pane.text();
  const std::string command = shellQuote("sh -c '" + dorvane() + " BIG.BBS B.BBS; true'") + " Enter";
  const auto output = dir / "USERLOG.BBS";
  BusyCores busy;
  pid_t run = 0;
  int runs = 0;
  int stops = 0;
  // The run merges again: running, and its output growing (a run that has
  // ended is started again).
  const auto merging = [&](int cycle, const char* after) {
    const std::uintmax_t before = sizeOf(output);
    const bool going = waitFor(
        [&] {
          if (::kill(run, 0) != 0) return true;
          return processState(run) != "T" && sizeOf(output) > before + 64 * kRecord;
        },
        30s);
    EXPECT_TRUE(going) << "cycle " << cycle << ": frozen after " << after << " (state " << processState(run) << ")\n"
                       << pane.text();
    return going;
  };
  for (int cycle = 0; cycle < cycles; ++cycle) {
    if (run == 0 || ::kill(run, 0) != 0) {
      ASSERT_TRUE(pane.waitForText("$")) << pane.text();
      // A new run, not one that asks whether to replace the last one's output.
      std::error_code ignored;
      std::filesystem::remove(output, ignored);
      pane.sendKeys(command);
      ASSERT_TRUE(waitFor(
          [&] {
            run = runUnder(pane.paneFormat("#{pane_pid}"));
            return run != 0 && trimmed(textOf("/proc/" + std::to_string(run) + "/comm")) == "dorvane";
          },
          30s));
      ++runs;
      ASSERT_TRUE(waitFor([&] { return sizeOf(output) > 0; }, 30s));
    }
    pane.sendKeys("C-z");
    ASSERT_TRUE(waitFor([&] { return processState(run) == "T" || ::kill(run, 0) != 0; }, 30s))
        << "cycle " << cycle << ": Ctrl+Z did not stop the run\n"
        << pane.text();
    if (::kill(run, 0) != 0) continue;
    ++stops;
    if (cycle % 2 == 1) {
      pane.sendKeys("bg Enter");
      if (!merging(cycle, "bg")) return;
    }
    pane.sendKeys("fg Enter");
    if (!merging(cycle, "fg")) return;
  }
  std::printf("%d cycles, %d stops, over %d runs\n", cycles, stops, runs);
  EXPECT_GT(stops, cycles / 2);
  ::kill(run, SIGTERM);
}

// The code points of a UTF-8 row: the cells it takes.
std::size_t cellsOf(const std::string& row) {
  return static_cast<std::size_t>(
      std::count_if(row.begin(), row.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A locale without the code page's glyphs gets one stand-in per code: the
// progress row with a name of double exclamation mark, arrows, ae and one
// half takes as many cells as in UTF-8, and nothing after it shifts.
TEST_F(TerminalEtiquette, EveryCodeIsOneCellInEveryLocale) {
  const std::string name = "A\x13\x1A\x1D\x91\xABZ";
  std::vector<std::string> progress;
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    ScratchDirectory dir;
    writeFile(dir / "A.BBS", userLog({"ALICE"}));
    writeFile(dir / "B.BBS", userLog({name}));
    TmuxSession pane(
        "LC_ALL=" + std::string(locale) + " " + dorvane() + " A.BBS B.BBS; printf '[done]'; exec sleep 600",
        dir.path());
    ASSERT_TRUE(pane.waitForText("[done]")) << pane.text();
    const std::vector<std::string> rows = lines(pane.text());
    const auto row =
        std::find_if(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("Record", 0) == 0; });
    ASSERT_NE(row, rows.end()) << pane.text();
    progress.push_back(*row);
    EXPECT_EQ(*std::next(row), " 2 users written.") << pane.text();
  }
  EXPECT_EQ(progress[0], "Record 1  A‼→↔æ½Z");
  EXPECT_EQ(progress[1], "Record 1  A?????Z");
  EXPECT_EQ(cellsOf(progress[0]), cellsOf(progress[1]));
}

// A signal from outside, and the break key, end the run with the screen as
// it was and the shell's next line on a row of its own below it: the
// progress row the run was writing stays whole.
TEST_F(TerminalEtiquette, AnEndingMidRowLeavesTheShellARowBelowTheScreen) {
  const struct {
    const char* name;
    int status;
    std::function<void(ShellRun&)> end;
  } kCases[] = {
      {"SIGTERM", 128 + SIGTERM, [](ShellRun& shell) { ASSERT_EQ(::kill(shell.run(), SIGTERM), 0); }},
      {"SIGHUP", 128 + SIGHUP, [](ShellRun& shell) { ASSERT_EQ(::kill(shell.run(), SIGHUP), 0); }},
      {"the break key", 0, [](ShellRun& shell) { shell.pane.sendKeys("C-\\\\"); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    writeLargeLog(dir / "BIG.BBS", 4'000'000);
    writeFile(dir / "B.BBS", userLog({"BOB"}));
    ShellRun shell(dir.path());
    ASSERT_TRUE(shell.start("BIG.BBS B.BBS; echo status=$?")) << shell.pane.text();
    ASSERT_GT(shell.run(), 0);
    ASSERT_TRUE(shell.pane.waitForText("Record ")) << shell.pane.text();
    c.end(shell);
    ASSERT_TRUE(shell.pane.waitForText("status=")) << shell.pane.text();
    const std::vector<std::string> rows = lines(shell.pane.text());
    ASSERT_GE(rows.size(), 5U) << shell.pane.text();
    EXPECT_EQ(rows[0], bannerRows()[0]);
    EXPECT_EQ(rows[2], "Reading BIG.BBS: 4000000 records found.");
    EXPECT_TRUE(std::regex_match(rows[3], std::regex("Record \\d+"))) << "the progress row whole: " << rows[3];
    const auto status =
        std::find_if(rows.begin() + 4, rows.end(), [](const std::string& r) { return r.rfind("status=", 0) == 0; });
    ASSERT_NE(status, rows.end()) << shell.pane.text();
    EXPECT_EQ(*status, "status=" + std::to_string(c.status));
  }
}

// Every ending on a terminal gives the rows below the last one the run used
// back in the terminal's own colours: the shell's lines after it come out
// on the terminal's background, not on the run's black.
TEST_F(TerminalEtiquette, EveryEndingLeavesTheRowsBelowInTheTerminalsColours) {
  const struct {
    const char* name;
    bool endsItself;  // a small merge; else a large one that is ended midway
    std::function<void(ShellRun&)> end;
  } kCases[] = {
      {"the merge's own end", true, [](ShellRun&) {}},
      {"the break key", false, [](ShellRun& shell) { shell.pane.sendKeys("C-\\\\"); }},
      {"SIGTERM", false, [](ShellRun& shell) { ::kill(shell.run(), SIGTERM); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    writeLargeLog(dir / "BIG.BBS", c.endsItself ? 1'000 : 4'000'000);
    writeFile(dir / "B.BBS", userLog({"BOB"}));
    ShellRun shell(dir.path());
    ASSERT_TRUE(shell.start("BIG.BBS B.BBS; echo status=$?")) << shell.pane.text();
    c.end(shell);
    ASSERT_TRUE(shell.pane.waitForText("status=")) << shell.pane.text();
    ASSERT_TRUE(shell.pane.waitForText("\n$")) << shell.pane.text();
    const std::vector<std::string> rows = lines(shell.pane.text());
    const auto status = std::find_if(rows.begin(), rows.end(),
                                     [](const std::string& row) { return row.find("status=") != std::string::npos; });
    ASSERT_NE(status, rows.end());
    // The empty rows below the shell's lines hold no painted blank.
    const std::vector<std::string> painted = lines(shell.pane.paintedText());
    for (auto row = static_cast<std::size_t>(status - rows.begin()) + 1; row < painted.size(); ++row) {
      if (row < rows.size() && !rows[row].empty()) continue;  // the shell's own
      EXPECT_EQ(painted[row].find(' '), std::string::npos) << "row " << row + 1 << " still painted by the run:\n"
                                                           << shell.pane.paintedText();
    }
  }
}

// A terminal that gets the screen's text sees each row once the cursor has
// left it: the count of the first file shows while the merge runs.
TEST_F(TerminalEtiquette, ATextTerminalSeesRowsAsTheyFinish) {
  writeLargeLog(dir_ / "BIG.BBS", 4'000'000);
  writeFile(dir_ / "B.BBS", userLog({"BOB"}));
  TmuxSession pane("TERM=dumb " + dorvane() + " BIG.BBS B.BBS; printf '[done]'; exec sleep 600", dir_.path());
  ASSERT_TRUE(pane.waitForText("Reading BIG.BBS: 4000000 records found.\n")) << pane.text();
  EXPECT_EQ(pane.text().find("[done]"), std::string::npos) << "the merge still runs";
  pane.sendKeys("Escape");
  ASSERT_TRUE(pane.waitForText("[done]")) << pane.text();
  const std::vector<std::string> rows = lines(pane.text());
  ASSERT_GE(rows.size(), 5U) << pane.text();
  EXPECT_EQ(rows[0], bannerRows()[0]);
  EXPECT_EQ(rows[2], "Reading BIG.BBS: 4000000 records found.");
  EXPECT_EQ(rows[3].rfind("Record ", 0), 0U) << rows[3];
  EXPECT_EQ(rows[4], "Abort");
}

// A run started in a window under 80 columns gets the text; once the window
// is made 80 columns wide, the full screen comes, progress row included.
TEST_F(TerminalEtiquette, AWindowWidenedMidRunGetsTheFullScreen) {
  writeLargeLog(dir_ / "BIG.BBS", 4'000'000);
  writeFile(dir_ / "B.BBS", userLog({"BOB"}));
  TmuxSession pane(dorvane() + " BIG.BBS B.BBS; printf '[done]'; exec sleep 600", dir_.path(), 60, 25);
  ASSERT_TRUE(pane.waitForText("Reading BIG.BBS: 4000000 records found.")) << pane.text();
  EXPECT_EQ(pane.text().find("Record"), std::string::npos) << "the text shows finished rows only";
  pane.resize(80, 25);
  ASSERT_TRUE(pane.waitForText("\nRecord ")) << pane.text();
  pane.sendKeys("Escape");
  ASSERT_TRUE(pane.waitForText("[done]")) << pane.text();
  const std::vector<std::string> rows = lines(pane.text());
  ASSERT_GE(rows.size(), 6U) << pane.text();
  EXPECT_EQ(rows[0], bannerRows()[0]) << pane.text();
  EXPECT_EQ(rows[2], "Reading BIG.BBS: 4000000 records found.");
  EXPECT_EQ(rows[3].rfind("Record ", 0), 0U) << rows[3];
  EXPECT_EQ(rows[4], "Abort");
  EXPECT_EQ(rows[5], "[done]");
}

// Shrunk and grown back mid-run, the screen ends exactly as the run's
// screen text, with the prompt below it and nothing left beside.
TEST_F(TerminalEtiquette, ResizedMidRunTheFinalScreenIsExact) {
  writeLargeLog(dir_ / "BIG.BBS", 1'000'000);
  writeFile(dir_ / "B.BBS", userLog({"BOB", "ALICE"}));
  // The same merge without a terminal, for its screen text; its output is
  // not kept, so that the disk never holds two of half a gigabyte.
  ScratchDirectory plain;
  writeLargeLog(plain / "BIG.BBS", 1'000'000);
  std::filesystem::copy_file(dir_ / "B.BBS", plain / "B.BBS");
  BinaryRun run;
  run.arguments = {"BIG.BBS", "B.BBS"};
  run.workingDirectory = plain.path();
  const BinaryResult withoutTerminal = runBinary(run);
  ASSERT_EQ(withoutTerminal.exitCode, 0) << withoutTerminal.err;
  std::filesystem::remove(plain / "USERLOG.BBS");

  TmuxSession pane(dorvane() + " BIG.BBS B.BBS; printf '[done]'; exec sleep 600", dir_.path());
  ASSERT_TRUE(pane.waitForText("Record")) << pane.text();
  pane.resize(60, 12);
  // No event tells that a frame at the small size went out: a few frames' time.
  std::this_thread::sleep_for(300ms);
  pane.resize(120, 40);
  ASSERT_TRUE(pane.waitForText("[done]", 60s)) << pane.text();
  const std::string screen = pane.text();
  const std::vector<std::string> rows = lines(screen);
  std::vector<std::string> expected = lines(withoutTerminal.err);
  expected.push_back("");
  expected.push_back("[done]");
  EXPECT_EQ(rows, expected) << screen;
  EXPECT_EQ(pane.paneFormat("#{wrap_flag}"), "1");
}

// Every frame shows a whole progress row: the number with its own record's
// name, never the next number with the previous name. The run starts over
// until enough frames are caught, however slow the machine or the captures.
TEST_F(TerminalEtiquette, FramesNeverShowANumberWithAnotherRecordsName) {
  constexpr int kRecords = 300'000;
  constexpr int kFramesWanted = 100;
  writeFile(dir_ / "A.BBS", numberedLog(kRecords));
  writeFile(dir_ / "B.BBS", userLog({"N0000001"}));
  TmuxSession pane("while [ ! -e enough ]; do rm -f USERLOG.BBS; " + dorvane() +
                       " A.BBS B.BBS; done; printf '[done]'; exec sleep 600",
                   dir_.path());
  const std::regex progress("Record (\\d+)  N(\\d{7})");
  int frames = 0;
  const auto deadline = std::chrono::steady_clock::now() + 90s;
  while (frames < kFramesWanted && std::chrono::steady_clock::now() < deadline) {
    const std::string screen = pane.text();
    std::smatch match;
    if (std::regex_search(screen, match, progress) && screen.find("Reading B.BBS") == std::string::npos) {
      ++frames;
      ASSERT_EQ(std::stol(match[1]), std::stol(match[2])) << "a torn frame:\n" << screen;
    }
  }
  writeFile(dir_ / "enough", "");
  EXPECT_GE(frames, 10) << "too few frames caught to tell";
  EXPECT_TRUE(pane.waitForText("[done]", 120s)) << pane.text();
}

// Terminals of other kinds and locales, read through every byte the pane
// receives from the run.
TEST_F(TerminalEtiquette, OtherTerminalsGetWhatTheyCanShow) {
  const std::regex colour("\x1b\\[(?:[0-9]*;)*(?:3[0-9]|4[0-9]|9[0-7]|10[0-7])(?:;[0-9]*)*m");
  const struct {
    const char* name;
    const char* environment;
    int columns;
    bool drawn;     // escape sequences at all
    bool coloured;  // colour sequences
  } kCases[] = {
      {"tmux's own terminal", "", 80, true, true},   {"NO_COLOR", "NO_COLOR=1", 80, true, false},
      {"TERM=vt100", "TERM=vt100", 80, true, false}, {"TERM=dumb", "TERM=dumb", 80, false, false},
      {"60 columns", "", 60, false, false},          {"LC_ALL=C", "LC_ALL=C", 80, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A lambda, so that a failed ASSERT ends this case only.
    [&] {
      ScratchDirectory dir;
      writeFile(dir / "A.BBS", userLog({"ALICE", "BOB"}));
      writeFile(dir / "B.BBS", userLog({"BOB"}));
      writeFile(dir / "USERLOG.BBS", "old");
      TmuxSession pane(kAfterRecording + "LC_ALL=C.UTF-8 " + std::string(c.environment) + " " + dorvane() +
                           " A.BBS B.BBS; printf '[done]'; exec sleep 600",
                       dir.path(), c.columns, 25);
      pane.recordOutput(dir / "pane.bytes");
      writeFile(dir / "recording", "");
      ASSERT_TRUE(pane.waitForText("Overwrite USERLOG.BBS? (y/n)")) << c.name << "\n" << pane.text();
      pane.sendKeys("y");
      ASSERT_TRUE(pane.waitForText("[done]")) << c.name << "\n" << pane.text();
      ASSERT_TRUE(pane.waitForRecorded("[done]")) << c.name << ": the recording lags behind the pane";
      const std::string bytes = readFile(dir / "pane.bytes");
      EXPECT_EQ(bytes.find('\x1b') != std::string::npos, c.drawn) << c.name << "\n" << ::testing::PrintToString(bytes);
      EXPECT_EQ(std::regex_search(bytes, colour), c.coloured) << c.name << "\n" << ::testing::PrintToString(bytes);
      EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
          << c.name << ": the banner and messages are ASCII in every locale";
      // Nothing is cut: the longest row is there whole, wrapped where the
      // terminal is narrow.
      std::string joined = pane.text();
      if (c.columns < 80) joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
      EXPECT_NE(joined.find("       deleted. You should run MIRTAL /U to remove these records."), std::string::npos)
          << c.name << "\n"
          << pane.text();
      EXPECT_NE(pane.text().find("Overwrite USERLOG.BBS? (y/n) Yes"), std::string::npos) << c.name;
      EXPECT_EQ(readFile(dir / "USERLOG.BBS"), userLog({"ALICE", "BOB"}) + markedRecord("BOB")) << c.name;
    }();
  }
}

// A locale whose codeset lacks the code page's glyphs gets stand-ins in its
// own bytes, never UTF-8; a UTF-8 locale gets the glyphs themselves. The
// name on the command line holds the codes 1 (a smiling face) and 0x82 (é,
// which upper-casing makes 0x90, É).
TEST_F(TerminalEtiquette, GlyphsFollowTheLocale) {
  const struct {
    const char* locale;
    std::string name;  // as the terminal receives it
    bool ascii;
  } kCases[] = {{"C.UTF-8", "\xe2\x98\xba\xc3\x89", false}, {"C", "??", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    // A lambda, so that a failed ASSERT ends this case only.
    [&] {
      ScratchDirectory dir;
      TmuxSession pane(kAfterRecording + "LC_ALL=" + std::string(c.locale) + " " + dorvane() +
                           " \"$(printf '\\001\\202')\" X; printf '[done]'; exec sleep 600",
                       dir.path());
      pane.recordOutput(dir / "pane.bytes");
      writeFile(dir / "recording", "");
      ASSERT_TRUE(pane.waitForText("[done]")) << c.locale << "\n" << pane.text();
      ASSERT_TRUE(pane.waitForRecorded("[done]")) << c.locale << ": the recording lags behind the pane";
      const std::string bytes = readFile(dir / "pane.bytes");
      EXPECT_EQ(std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }),
                c.ascii)
          << c.locale;
      EXPECT_NE(bytes.find("ERROR: " + c.name + "FILE NOT FOUND."), std::string::npos)
          << c.locale << "\n"
          << ::testing::PrintToString(bytes);
    }();
  }
}

}  // namespace
}  // namespace dorvane::testing

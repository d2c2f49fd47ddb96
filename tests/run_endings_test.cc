// How a run ends when the host turns against it, tried on the real binary
// with no terminal: memory exhausted from the start, a signal from outside,
// a reader of standard error that went away.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/scratch_directory.h"
#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

namespace fs = std::filesystem;
using platform::ScratchDirectory;

class RunEndings : public ::testing::Test {
 protected:
  BinaryRun runOf(std::vector<std::string> arguments) { return runIn(dir_.path(), std::move(arguments)); }
  void log(std::string_view name, const std::vector<std::string>& names) { writeFile(dir_ / name, userLog(names)); }

  ScratchDirectory dir_;
};

#if !defined(__SANITIZE_ADDRESS__)
// (The address sanitizer reserves terabytes of address space at start, so
// no limit of it can be tried in that build.)
TEST_F(RunEndings, MemoryExhaustedFromTheStartNeverAborts) {
  if (!binaryEmulator().empty()) {
    // An address-space limit binds the emulator, not the program: qemu
    // reserves the guest's whole address space at start and dies of the
    // limit before the program runs, and it keeps the guest's own limits
    // from itself. The in-process tests of exhausted memory (the name
    // table's, the error trap's) run under the emulator instead.
    GTEST_SKIP() << "an address-space limit cannot reach a program under " << binaryEmulator();
  }
  log("A.BBS", {"ALICE", "BOB"});
  log("B.BBS", {"BOB", "CAROL"});
  // From 4 MiB up in steps of 64 KiB, to 9 MiB and at least until a run
  // completes: below some limit the loader cannot even map the libraries.
  constexpr long kStep = 64 * 1024;
  constexpr long kLeast = 9L * 1024 * 1024;
  constexpr long kMost = 64L * 1024 * 1024;
  bool completed = false;
  int started = 0;
  for (long limit = 4L * 1024 * 1024; limit <= kMost && (limit <= kLeast || !completed); limit += kStep) {
    std::error_code ignored;
    fs::remove(dir_ / "USERLOG.BBS", ignored);
    BinaryRun run = runOf({"A.BBS", "B.BBS"});
    run.wrapper = {"prlimit", "--as=" + std::to_string(limit), "--"};
    const BinaryResult r = runBinary(run);
    const std::string at = std::to_string(limit / 1024) + " KiB:\n" + r.err;
    ASSERT_EQ(r.signal, 0) << at;
    // The loader itself gave up (the libraries, or the first thread's
    // thread-local storage, did not fit): the program never started.
    const bool loaderFailed = r.err.find("error while loading shared libraries") != std::string::npos ||
                              r.err.find("cannot allocate TLS data structures") != std::string::npos;
    if (r.exitCode == 127 && loaderFailed) continue;
    ++started;
    ASSERT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << " at " << at;
    EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << at;
    if (r.exitCode == 1) {
      // One clear line: the start-up's own, or the run's report.
      const bool clear = r.err == "dorvane: out of memory\n" || r.err.find("\nError 7") != std::string::npos ||
                         r.err.find("\nerror: ") != std::string::npos ||
                         r.err == "dorvane: cannot set up the screen, keyboard or file system\n";
      EXPECT_TRUE(clear) << at;
    } else {
      completed = true;
      EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"ALICE", "BOB"}) + markedRecord("BOB") + userRecord("CAROL"))
          << at;
    }
  }
  EXPECT_TRUE(completed) << "no limit up to " << kMost / 1024 << " KiB let the run complete";
  EXPECT_GT(started, 1);
}
#endif

TEST_F(RunEndings, ASignalWithNoTerminalLeavesTheScreenOnStandardError) {
  // Long enough to be caught while it copies.
  std::vector<std::string> names;
  for (int i = 0; i < 40000; ++i) names.push_back("USER" + std::to_string(i % 5000));
  log("A.BBS", names);
  log("B.BBS", {"BOB"});
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    std::error_code ignored;
    fs::remove(dir_ / "USERLOG.BBS", ignored);
    BinaryRun run = runOf({"A.BBS", "B.BBS"});
    run.wrapper = {"prlimit", "--core=0", "--"};  // SIGQUIT's default action leaves no core
    RunningBinary running(run);
    // Two records written: the first record's quiet point, where the screen
    // is shown to the signal's handler, has passed.
    ASSERT_TRUE(waitFor([&] {
      std::error_code missing;
      const std::uintmax_t size = fs::file_size(dir_ / "USERLOG.BBS", missing);
      return !missing && size > kRecord;
    })) << sig;
    running.signal(sig);
    const BinaryResult r = running.finish();
    EXPECT_EQ(r.signal, sig) << "ends as the signal would";
    EXPECT_EQ(
        r.err.rfind(screenText(bannerRows() + std::vector<std::string>{"Reading A.BBS: 40000 records found."}), 0), 0u)
        << sig << "\n"
        << r.err;
    EXPECT_NE(r.err.find("\nRecord "), std::string::npos) << sig << ": the progress row\n" << r.err;
    EXPECT_EQ(r.err.find("users written"), std::string::npos) << sig;
  }
}

// A signal from outside ends the run at once even while standard error
// takes nothing (a reader that has stalled): the screen's text that the
// pipe cannot take is dropped, never waited for.
TEST_F(RunEndings, ASignalEndsTheRunAtOnceWhileStandardErrorTakesNothing) {
  std::vector<std::string> names;
  for (int i = 0; i < 40000; ++i) names.push_back("USER" + std::to_string(i % 5000));
  log("A.BBS", names);
  log("B.BBS", {"BOB"});
  BinaryRun run = runOf({"A.BBS", "B.BBS"});
  run.stalledStandardError = true;
  run.timeoutSeconds = 10;
  RunningBinary running(run);
  ASSERT_TRUE(waitFor([&] {
    std::error_code missing;
    return fs::file_size(dir_ / "USERLOG.BBS", missing) > 0 && !missing;
  }));
  running.signal(SIGTERM);
  const BinaryResult r = running.finish();
  EXPECT_FALSE(r.timedOut) << "the signal waited for standard error";
  EXPECT_EQ(r.signal, SIGTERM);
}

TEST_F(RunEndings, AClosedStandardErrorPipeLeavesTheRunItsOwnStatus) {
  log("A.BBS", {"ALICE"});
  log("B.BBS", {"BOB"});
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
  };
  const Case cases[] = {
      {{"A.BBS", "B.BBS"}, 0},     // the merge completes
      {{"A.BBS", "NOPE.BBS"}, 2},  // a missing input
      {{"A.BBS", "*.BBS"}, 1},     // a failure report
  };
  for (const Case& c : cases) {
    std::error_code ignored;
    fs::remove(dir_ / "USERLOG.BBS", ignored);
    BinaryRun run = runOf(c.arguments);
    run.closedStandardError = true;
    const BinaryResult r = runBinary(run);
    EXPECT_EQ(r.signal, 0) << c.arguments[1] << ": no death by SIGPIPE";
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments[1];
  }
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"ALICE"})) << "the pass before the failed open";
}

}  // namespace
}  // namespace dorvane::testing

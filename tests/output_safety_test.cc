// The output is the operator's alone, tried with real processes in a scratch
// directory: only the entry found is deleted, a running merge's output is
// never deleted under it, a directory that cannot be listed still shows its
// exact names.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/testing/scratch_directory.h"
#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

namespace fs = std::filesystem;
using platform::ScratchDirectory;

constexpr uid_t kPlainUser = 65534;

class OutputSafety : public ::testing::Test {
 protected:
  BinaryRun runOf(std::vector<std::string> arguments, std::optional<std::string> keys = std::nullopt) {
    return runIn(dir_.path(), std::move(arguments), std::move(keys));
  }
  BinaryResult dorvane(std::vector<std::string> arguments, std::optional<std::string> keys = std::nullopt) {
    BinaryResult result = runBinary(runOf(std::move(arguments), std::move(keys)));
    EXPECT_FALSE(result.timedOut);
    return result;
  }
  void log(std::string_view name, const std::vector<std::string>& names) { writeFile(dir_ / name, userLog(names)); }
  bool exists(std::string_view name) { return fs::exists(fs::symlink_status(dir_ / name)); }

  // Makes the scratch directory a plain user's and gives the wrapper that
  // runs the binary as that user; as a plain user already, nothing changes.
  std::vector<std::string> asPlainUser() {
    if (::geteuid() != 0) return {};
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      EXPECT_EQ(::lchown(entry.path().c_str(), kPlainUser, kPlainUser), 0);
    }
    EXPECT_EQ(::chown(dir_.path().c_str(), kPlainUser, kPlainUser), 0);
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }

  ScratchDirectory dir_;
};

const std::vector<std::string> kQuestion = {"ERROR: USERLOG.BBS IS FOUND.", "", "Overwrite USERLOG.BBS? (y/n) Yes"};

TEST_F(OutputSafety, YesDeletesOnlyTheEntryFoundAndALinkAsALink) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, content
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> after;  // name, content ("" for the new output)
  };
  const std::string newOutput = userLog({"ALICE", "BOB"});
  const Case cases[] = {
      {"three case variants: the exact one goes",
       {{"USERLOG.BBS", "old"}, {"userlog.bbs", "lower"}, {"UserLog.Bbs", "mixed"}},
       {},
       {"A.BBS", "B.BBS"},
       {{"USERLOG.BBS", newOutput}, {"userlog.bbs", "lower"}, {"UserLog.Bbs", "mixed"}}},
      {"an input linked to a variant that is not the one found",
       {{"USERLOG.BBS", "old"}, {"userlog.bbs", userLog({"BOB"})}},
       {{"SX", "userlog.bbs"}},
       {"A.BBS", "SX"},
       {{"USERLOG.BBS", newOutput}, {"userlog.bbs", userLog({"BOB"})}}},
      {"the output is a link: the link goes, its target stays",
       {{"victim", "keep"}},
       {{"USERLOG.BBS", "victim"}},
       {"A.BBS", "B.BBS"},
       {{"USERLOG.BBS", newOutput}, {"victim", "keep"}}},
  };
  for (const Case& c : cases) {
    ScratchDirectory scratch;
    writeFile(scratch / "A.BBS", userLog({"ALICE"}));
    writeFile(scratch / "B.BBS", userLog({"BOB"}));
    for (const auto& [name, content] : c.files) writeFile(scratch / name, content);
    for (const auto& [name, target] : c.links) fs::create_symlink(target, scratch / name);
    BinaryRun run = runOf(c.arguments, "y");
    run.workingDirectory = scratch.path();
    const BinaryResult r = runBinary(run);
    EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
    for (const auto& [name, content] : c.after) EXPECT_EQ(readFile(scratch / name), content) << c.what << ": " << name;
    EXPECT_FALSE(fs::is_symlink(scratch / "USERLOG.BBS")) << c.what;
  }
}

TEST_F(OutputSafety, AnInputLinkedToTheFoundOutputIsRefused) {
  log("A.BBS", {"ALICE"});
  writeFile(dir_ / "userlog.bbs", "keep");
  fs::create_symlink("userlog.bbs", dir_ / "SX");
  const BinaryResult r = dorvane({"A.BBS", "SX"}, "y");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"ERROR: SX IS THE OUTPUT FILE."} + helpRows()));
  EXPECT_EQ(readFile(dir_ / "userlog.bbs"), "keep");
}

// One refusal at a time: beside an existing output, every input that is the
// output is reported, with the help text, before a pattern input could be
// refused with 64; the order of the inputs changes nothing.
TEST_F(OutputSafety, AnInputThatIsTheOutputIsReportedBeforeAPatternIsRefused) {
  log("A.BBS", {"ALICE"});
  writeFile(dir_ / "USERLOG.BBS", "keep");
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> reported;
  } cases[] = {
      {{"./USERLOG.BBS", "*.bbs"}, {"ERROR: ./USERLOG.BBS IS THE OUTPUT FILE."}},
      {{"*.bbs", "./USERLOG.BBS"}, {"ERROR: ./USERLOG.BBS IS THE OUTPUT FILE."}},
      {{"userlog.bbs", "./userlog.bbs"},
       {"ERROR: USERLOG.BBS IS THE OUTPUT FILE.", "ERROR: ./USERLOG.BBS IS THE OUTPUT FILE."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const BinaryResult r = dorvane(c.arguments, "y");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, screenText(bannerRows() + c.reported + helpRows()));
    EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), "keep");
  }
}

TEST_F(OutputSafety, ASecondRunCannotDeleteTheOutputOfARunningMerge) {
  // Long enough to be caught while it copies: the run is stopped as soon as
  // its first record is written, and goes on only after the second run.
  std::vector<std::string> names;
  for (int i = 0; i < 40000; ++i) names.push_back("USER" + std::to_string(i % 5000));
  log("A.BBS", names);
  log("B.BBS", {"BOB"});
  RunningBinary first(runOf({"A.BBS", "B.BBS"}));
  ASSERT_TRUE(waitFor([&] {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(dir_ / "USERLOG.BBS", missing);
    return !missing && size > 0;
  }));
  first.signal(SIGSTOP);

  const BinaryResult second = dorvane({"A.BBS", "B.BBS"}, "y");
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.err, screenText(bannerRows() + kQuestion + std::vector<std::string>{"", "", "", "", "error: 70"}));

  first.signal(SIGCONT);
  const BinaryResult r = first.finish();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(" 40001 users written."), std::string::npos) << r.err;
  EXPECT_EQ(fs::file_size(dir_ / "USERLOG.BBS"), 40001u * kRecord) << "the first run's output is whole and in place";
}

// The real binary with every flock call failing as the errno says: a file
// system without locks still merges (over an old output, after Y), a lock
// held elsewhere is refused with 70 and the old output stays.
TEST_F(OutputSafety, AFileSystemWithoutLocksStillMerges) {
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  constexpr struct {
    const char* error;
    bool merges;
  } kCases[] = {{"ENOLCK", true}, {"EOPNOTSUPP", true}, {"ENOSYS", true},
                {"EINVAL", true}, {"EBADF", true},      {"EAGAIN", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    ScratchDirectory scratch;
    writeFile(scratch / "A.BBS", userLog({"ALICE"}));
    writeFile(scratch / "B.BBS", userLog({"BOB"}));
    writeFile(scratch / "USERLOG.BBS", "old");
    BinaryRun run = runOf({"A.BBS", "B.BBS"}, "y");
    run.workingDirectory = scratch.path();
    run.wrapper = underStrace(std::string("inject=flock:error=") + c.error);
    const BinaryResult r = runBinary(run);
    if (c.merges) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.err.find(" 2 users written."), std::string::npos) << r.err;
      EXPECT_EQ(readFile(scratch / "USERLOG.BBS"), userLog({"ALICE", "BOB"}));
    } else {
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_EQ(r.err, screenText(bannerRows() + kQuestion + std::vector<std::string>{"", "", "", "", "error: 70"}));
      EXPECT_EQ(readFile(scratch / "USERLOG.BBS"), "old");
    }
  }
}

// The second run has opened the old output when its lock call is held up
// (as a busy scheduler could): meanwhile the first run deletes the old file
// and writes its merge under the name. The second run's lock is then on a
// dead file, and its Y must not delete the first run's output.
TEST_F(OutputSafety, ALockTakenLateNeverDeletesTheOutputPutInPlaceMeanwhile) {
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  log("A.BBS", {"ALICE"});
  log("B.BBS", {"BOB"});
  writeFile(dir_ / "USERLOG.BBS", "old");
  BinaryRun late = runOf({"A.BBS", "B.BBS"}, "y");
  late.wrapper = underStrace("inject=flock:delay_enter=2000000:when=1");
  RunningBinary second(late);
  sleepMilliseconds(300);  // it has found, asked and opened the old file
  const BinaryResult first = dorvane({"A.BBS", "B.BBS"}, "y");
  EXPECT_EQ(first.exitCode, 0) << first.err;
  const BinaryResult r = second.finish();
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, screenText(bannerRows() + kQuestion + std::vector<std::string>{"", "", "", "", "error: 70"}));
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"ALICE", "BOB"})) << "the first run's merge is in place";
}

// Y on a linked USERLOG.BBS takes the lock on the file the link leads to,
// and checks the name again just before it removes the link. The first
// run's removal is held up past its checks; a second run that asks to delete
// the same link meanwhile is refused with 70, and the first run's merge is
// what stays.
TEST_F(OutputSafety, YesOnALinkedOutputTakesTheLockOfTheFileItLeadsTo) {
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  log("A.BBS", {"ALICE"});
  log("B.BBS", {"BOB"});
  log("C.BBS", {"CAROL"});
  writeFile(dir_ / "t", "old");
  fs::create_symlink("t", dir_ / "USERLOG.BBS");
  BinaryRun held = runOf({"A.BBS", "B.BBS"}, "y");
  held.wrapper = underStrace("inject=unlinkat:delay_enter=2000000");
  RunningBinary first(held);
  sleepMilliseconds(500);  // it has locked t and checked the name
  const BinaryResult second = dorvane({"B.BBS", "C.BBS"}, "y");
  EXPECT_EQ(second.exitCode, 1) << second.err;
  EXPECT_EQ(second.err, screenText(bannerRows() + kQuestion + std::vector<std::string>{"", "", "", "", "error: 70"}));
  const BinaryResult r = first.finish();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"ALICE", "BOB"}));
  EXPECT_EQ(readFile(dir_ / "t"), "old");
}

// Without locks (flock refused as a file system without them refuses it) a
// second run can delete a running merge's output and put its own in place.
// The first run then finds at its end that USERLOG.BBS is not the file it
// wrote, and reports it instead of its totals.
TEST_F(OutputSafety, ARunWhoseOutputWasTakenWithoutLocksReportsIt) {
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  std::vector<std::string> names;
  for (int i = 0; i < 40000; ++i) names.push_back("USER" + std::to_string(i % 5000));
  log("A.BBS", names);
  log("B.BBS", {"BOB"});
  log("C.BBS", {"CAROL"});
  BinaryRun unlocked = runOf({"A.BBS", "B.BBS"});
  unlocked.wrapper = underStrace("inject=flock:error=ENOLCK");
  RunningBinary first(unlocked);
  ASSERT_TRUE(waitFor([&] {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(dir_ / "USERLOG.BBS", missing);
    return !missing && size > 0;
  }));
  first.signal(SIGSTOP);  // strace stopped: the run waits at its next call

  const BinaryResult second = dorvane({"B.BBS", "C.BBS"}, "y");
  EXPECT_EQ(second.exitCode, 0) << second.err;

  first.signal(SIGCONT);
  const BinaryResult r = first.finish();
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("\nerror: 70\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("users written"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"BOB", "CAROL"})) << "the second run's merge";
}

TEST_F(OutputSafety, TwoRunsStartedTogetherNeverShareTheOutput) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back("USER" + std::to_string(i));
  log("A.BBS", names);
  log("B.BBS", {"BOB"});
  for (int round = 0; round < 5; ++round) {
    std::error_code ignored;
    fs::remove(dir_ / "USERLOG.BBS", ignored);
    // No keys: a run that finds the other's output answers N.
    RunningBinary first(runOf({"A.BBS", "B.BBS"}));
    RunningBinary second(runOf({"A.BBS", "B.BBS"}));
    const BinaryResult results[] = {first.finish(), second.finish()};
    int completed = 0;
    for (const BinaryResult& r : results) {
      if (r.exitCode == 0) {
        ++completed;
        continue;
      }
      // Refused at the creation, or found the other's output and was told N.
      const bool refused = r.exitCode == 1 && r.err.find("\nerror: 75\n") != std::string::npos;
      EXPECT_TRUE(refused || r.exitCode == 2) << round << ": " << r.exitCode << "\n" << r.err;
    }
    EXPECT_EQ(completed, 1) << round;
    EXPECT_EQ(fs::file_size(dir_ / "USERLOG.BBS"), 5001u * kRecord) << round << ": one run's records, once";
  }
}

TEST_F(OutputSafety, ADirectoryThatCannotBeListedStillShowsItsExactNames) {
  log("A.BBS", {"ALICE"});
  log("B.BBS", {"BOB"});
  writeFile(dir_ / "USERLOG.BBS", std::string(10 * kRecord, 'x'));
  BinaryRun run = runOf({"a.bbs", "b.bbs"}, "y");
  run.wrapper = asPlainUser();
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0333), 0);

  BinaryResult r = runBinary(run);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err,
            screenText(bannerRows() + kQuestion +
                       std::vector<std::string>{"Reading A.BBS: 1 records found.", "Reading B.BBS: 1 records found.",
                                                "Record 1  BOB", " 2 users written."}));
  // Without a listing the typed and the upper-cased spellings still work.
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"ALICE", "BOB"})) << "a new file, no old tail behind it";

  run.arguments = {"A.BBS", "B.BBS"};
  fs::remove(dir_ / "USERLOG.BBS");
  r = runBinary(run);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"ALICE", "BOB"}));
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0700), 0);
}

}  // namespace
}  // namespace dorvane::testing

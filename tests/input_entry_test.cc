// Inputs as the run found them, tried with the real binary in a scratch
// directory: a directory is no input, an input gone before its pass ends the
// run without anything created in its place, and the pass reads the very
// file its look-up found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/scratch_directory.h"
#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

namespace fs = std::filesystem;

class InputEntry : public ::testing::Test {
 protected:
  BinaryRun runOf(std::vector<std::string> arguments, std::optional<std::string> keys = std::nullopt) {
    return runIn(dir_.path(), std::move(arguments), std::move(keys));
  }
  void log(std::string_view name, const std::vector<std::string>& names) { writeFile(dir_ / name, userLog(names)); }
  [[nodiscard]] std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  platform::ScratchDirectory dir_;
};

// A name that ends in a separator, or that names a directory, is not found:
// the run refuses it with the help text before any question.
TEST_F(InputEntry, ADirectoryIsNotAnInput) {
  log("A.BBS", {"ALICE"});
  writeFile(dir_ / "USERLOG.BBS", "keep");
  fs::create_directory(dir_ / "SUB");
  const struct {
    std::vector<std::string> arguments;
    std::string reported;
  } cases[] = {
      {{"./", "A.BBS"}, "ERROR: ./FILE NOT FOUND."},
      {{"A.BBS", "/"}, "ERROR: /FILE NOT FOUND."},
      {{"A.BBS", "SUB/"}, "ERROR: SUB/FILE NOT FOUND."},
      {{"SUB", "A.BBS"}, "ERROR: SUBFILE NOT FOUND."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const BinaryResult r = runBinary(runOf(c.arguments, "y"));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{c.reported} + helpRows()));
    EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), "keep");
  }
}

#ifndef _WIN32
// The first input is renamed while the run deletes the old output on Y
// (held up there): its pass finds it gone, and the run ends with the
// file-not-found code. No file is created under the input's name.
TEST_F(InputEntry, AnInputGoneBeforeItsPassEndsTheRunAndNothingTakesItsPlace) {
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  log("a.bbs", {"ALICE"});
  log("b.bbs", {"BOB"});
  writeFile(dir_ / "USERLOG.BBS", "old");
  BinaryRun run = runOf({"a.bbs", "b.bbs"}, "y");
  run.wrapper = underStrace("inject=unlinkat:delay_exit=1500000");
  RunningBinary running(run);
  ASSERT_TRUE(waitFor([&] { return !fs::exists(dir_ / "USERLOG.BBS"); }));
  fs::rename(dir_ / "a.bbs", dir_ / "x.bbs");
  const BinaryResult r = running.finish();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Reading A.BBS:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\nerror: 53\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("records found"), std::string::npos) << r.err;
  EXPECT_EQ(entries(), (std::vector<std::string>{"USERLOG.BBS", "b.bbs", "x.bbs"}));
  EXPECT_EQ(fs::file_size(dir_ / "USERLOG.BBS"), 0u);
}

// The typed spelling is a link to the output, dangling when the inputs are
// looked up; the upper-cased spelling is the file found. The pass reads that
// file, not the output the link leads to once it exists.
TEST_F(InputEntry, ThePassReadsTheFileItsLookUpFound) {
  log("c.bbs", {"CAROL"});
  log("LINK.BBS", {"DAVE", "ERIN"});
  fs::create_symlink("USERLOG.BBS", dir_ / "link.bbs");
  const BinaryResult r = runBinary(runOf({"c.bbs", "link.bbs"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Reading LINK.BBS: 2 records found."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" 3 users written."), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"CAROL", "DAVE", "ERIN"}));
}
#endif

}  // namespace
}  // namespace dorvane::testing

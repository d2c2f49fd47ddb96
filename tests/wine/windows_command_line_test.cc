// The command lines that bring the help text, with no console, as
// dorvane.exe receives them: the process's own command line after the
// program's name, as it stands, quotes and all. Wine makes that line from
// the arguments it is given, quoting each one that is empty or holds a
// blank, as a Windows shell passes a quoted name on; where that is not so,
// the screens are those of the Linux program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/scratch_directory.h"
#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(WindowsCommandLine, HelpTextMissingInputsAndQuotesAsTyped) {
  platform::ScratchDirectory dir;
  writeFile(dir / "A.BBS", userLog({"ALICE"}));
  const struct {
    std::vector<std::string> arguments;  // as wine is given them
    std::vector<std::string> messages;   // between the banner and the help text
    int exitCode;
  } kCases[] = {
      {{}, {}, 0},
      {{"A.BBS"}, {}, 0},  // one word, even though the file exists
      {{"A.BBS\tB.BBS"}, {}, 0},  // a tab is no blank
      {{"A.BBS", "?"}, {"ERROR: ?FILE NOT FOUND."}, 0},
      {{"?", "NOPE.BBS"}, {"ERROR: ?FILE NOT FOUND.", "ERROR: NOPE.BBSFILE NOT FOUND."}, 0},
      {{"x.bbs", "y.bbs"}, {"ERROR: X.BBSFILE NOT FOUND.", "ERROR: Y.BBSFILE NOT FOUND."}, 2},
      {{"NOPE.BBS", "A.BBS"}, {"ERROR: NOPE.BBSFILE NOT FOUND."}, 2},
      {{"A.BBS", "B", "C"}, {"ERROR: B CFILE NOT FOUND."}, 2},  // the rest of the tail is one name
      // What wine quotes stays quoted: "   " is cut after its first quote.
      {{"   "}, {"ERROR: \"FILE NOT FOUND.", "ERROR: \"FILE NOT FOUND."}, 2},
      {{"A.BBS", ""}, {"ERROR: \"\"FILE NOT FOUND."}, 2},
      {{"A B.BBS", "A.BBS"}, {"ERROR: \"AFILE NOT FOUND.", "ERROR: B.BBS\" A.BBSFILE NOT FOUND."}, 2},
  };
  for (const auto& c : kCases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    BinaryRun run;
    run.arguments = c.arguments;
    run.workingDirectory = dir.path();
    const BinaryResult r = runBinary(run);
    EXPECT_EQ(r.exitCode, c.exitCode) << shown;
    EXPECT_EQ(r.err, screenText(bannerRows() + c.messages + helpRows())) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_FALSE(std::filesystem::exists(dir / "USERLOG.BBS")) << shown;
  }
}

}  // namespace
}  // namespace dorvane::testing

// The command line as dorvane.exe receives it: the process's own command
// line after the program's name, as it stands, quotes and all. Wine makes
// that line from the arguments it is given, quoting each one that is empty
// or holds a blank, just as a Windows shell passes a quoted name on.
#include <gtest/gtest.h>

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

TEST(WindowsCommandLine, QuotesAreNoPartOfTheSyntaxAndStayInTheNames) {
  platform::ScratchDirectory dir;
  writeFile(dir / "A.BBS", userLog({"ALICE"}));
  const struct {
    std::vector<std::string> arguments;  // as wine is given them
    std::vector<std::string> messages;   // between the banner and the help text
  } kCases[] = {
      // "   " on the command line: the first blank cuts it after the quote.
      {{"   "}, {"ERROR: \"FILE NOT FOUND.", "ERROR: \"FILE NOT FOUND."}},
      {{"A.BBS", ""}, {"ERROR: \"\"FILE NOT FOUND."}},
      {{"A B.BBS", "A.BBS"}, {"ERROR: \"AFILE NOT FOUND.", "ERROR: B.BBS\" A.BBSFILE NOT FOUND."}},
  };
  for (const auto& c : kCases) {
    std::string shown;
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    BinaryRun run;
    run.arguments = c.arguments;
    run.workingDirectory = dir.path();
    const BinaryResult r = runBinary(run);
    EXPECT_EQ(r.exitCode, 2) << shown;
    EXPECT_EQ(r.err, screenText(bannerRows() + c.messages + helpRows())) << shown;
    EXPECT_EQ(r.out, "") << shown;
  }
}

}  // namespace
}  // namespace dorvane::testing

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
#include "tests/support/names_outside_ascii.h"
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
      {{"A.BBS"}, {}, 0},         // one word, even though the file exists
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

// Names outside ASCII: taken from the UTF-16 command line, found by the
// name as typed, shown in code page 437 upper-cased; a character the code
// page lacks is shown as the stand-in ■ (never "?", which would bring the
// help text and match as a wildcard).
TEST(WindowsCommandLine, NamesOutsideAsciiAreFoundAndShownAsTyped) {
  platform::ScratchDirectory dir;
  checkNamesOutsideAscii(dir.path());
}

const std::vector<std::string> kYes = {"ERROR: USERLOG.BBS IS FOUND.", "", "Overwrite USERLOG.BBS? (y/n) Yes"};
const std::vector<std::string> kMerged = {"Reading A.BBS: 1 records found.", "Reading B.BBS: 1 records found.",
                                          "Record 1  BOB", " 2 users written."};

// The answer typed into a pipe (as "printf y | dorvane.exe A B" sends it) is
// read, whether or not the host can look into the pipe first.
TEST(WindowsCommandLine, AnAnswerPipedIntoStandardInputIsRead) {
  platform::ScratchDirectory dir;
  writeFile(dir / "A.BBS", userLog({"ALICE"}));
  writeFile(dir / "B.BBS", userLog({"BOB"}));
  const struct {
    const char* keys;
    int exitCode;
    std::vector<std::string> rows;
  } kCases[] = {
      {"xy", 0, kYes + kMerged},
      {"n", 2, {"ERROR: USERLOG.BBS IS FOUND.", "", "Overwrite USERLOG.BBS? (y/n) No"}},
      {"", 2, {"ERROR: USERLOG.BBS IS FOUND.", "", "Overwrite USERLOG.BBS? (y/n) No"}},  // the end is N
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("keys ") + c.keys);
    writeFile(dir / "USERLOG.BBS", "old");
    BinaryRun run;
    run.arguments = {"A.BBS", "B.BBS"};
    run.workingDirectory = dir.path();
    run.keys = c.keys;
    run.keysThroughPipe = true;
    const BinaryResult r = runBinary(run);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, screenText(bannerRows() + c.rows));
    EXPECT_EQ(readFile(dir / "USERLOG.BBS"), c.exitCode == 0 ? userLog({"ALICE", "BOB"}) : "old");
  }
}

// Y on a USERLOG.BBS that is a symbolic link to a file elsewhere removes the
// link or refuses (75); what it leads to is never deleted.
TEST(WindowsCommandLine, YesNeverDeletesWhatALinkedOutputLeadsTo) {
  namespace fs = std::filesystem;
  platform::ScratchDirectory dir;
  writeFile(dir / "A.BBS", userLog({"ALICE"}));
  writeFile(dir / "B.BBS", userLog({"BOB"}));
  fs::create_directory(dir / "else");
  writeFile(dir / "else" / "precious.dat", "precious");
  fs::create_symlink("else/precious.dat", dir / "USERLOG.BBS");
  BinaryRun run;
  run.arguments = {"A.BBS", "B.BBS"};
  run.workingDirectory = dir.path();
  run.keys.emplace(1, 'y');
  const BinaryResult r = runBinary(run);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(readFile(dir / "else" / "precious.dat"), "precious");
  if (r.exitCode == 0) {
    EXPECT_EQ(r.err, screenText(bannerRows() + kYes + kMerged));
    EXPECT_FALSE(fs::is_symlink(dir / "USERLOG.BBS"));
  } else {
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, screenText(bannerRows() + kYes + std::vector<std::string>{"", "", "", "", "error: 75"}));
    EXPECT_TRUE(fs::is_symlink(dir / "USERLOG.BBS")) << "the link stays as it was";
  }
}

}  // namespace
}  // namespace dorvane::testing

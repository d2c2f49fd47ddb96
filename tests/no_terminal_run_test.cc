// The whole program as a script meets it: no terminal, keys from standard
// input, the screen's text on standard error, files in a scratch directory.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/testing/scratch_directory.h"
#include "tests/support/names_outside_ascii.h"
#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

using platform::ScratchDirectory;

// Google Test builds a new fixture for each TEST_F, so every test starts with its own
// ScratchDirectory and with no file size limit. Within one test the directory persists: an output
// left by one run is an existing output for the next, and a test with several runs must either
// count on that or remove USERLOG.BBS in between.
class NoTerminalRun : public ::testing::Test {
 protected:
  // Runs the binary once in the scratch directory and hands back its exit code and screen text for
  // the test to judge. The checks in here hold for every run of the fixture; they are EXPECT and
  // not ASSERT because ASSERT's bare return does not compile in a function that returns a value.
  BinaryResult dorvane(std::vector<std::string> arguments, std::optional<std::string> keys = std::nullopt) {
    BinaryRun run = runIn(dir_.path(), std::move(arguments), std::move(keys));
    // Read at each call, so a test sets fileSizeLimit_ before the run it is meant for; otherwise
    // it stays unset.
    run.fileSizeLimit = fileSizeLimit_;
    BinaryResult result = runBinary(run);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, "") << "standard output stays empty";
    return result;
  }
  void log(std::string_view name, const std::vector<std::string>& names) { writeFile(dir_ / name, userLog(names)); }
  // Reads the upper-case spelling only. A test that creates the output under another spelling has
  // to read that file by its own name.
  std::string output() { return readFile(dir_ / "USERLOG.BBS"); }
  bool outputExists() { return std::filesystem::exists(dir_ / "USERLOG.BBS"); }

  ScratchDirectory dir_;
  std::optional<long> fileSizeLimit_;
};

// The names are remembered across both inputs and within one: ALICE is a duplicate from A.BBS, the
// second CAROL one from B.BBS itself. Duplicates are still written, in their place and marked, so
// the total is 2 + 3 = 5 and the note counts 2.
TEST_F(NoTerminalRun, MergesBothFilesAndMarksLaterDuplicates) {
  log("A.BBS", {"ALICE", "BOB"});
  log("B.BBS", {"CAROL", "ALICE", "CAROL"});
  const BinaryResult r = dorvane({"A.BBS", "B.BBS"});
  EXPECT_EQ(r.exitCode, 0);
  // Just one Record row is expected, that of the last record copied. Its number counts within the
  // current input, so the last CAROL is record 3 and not 5.
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{
                                                 "Reading A.BBS: 2 records found.",
                                                 "Reading B.BBS: 3 records found.",
                                                 "Record 3  CAROL",
                                                 " 5 users written.",
                                                 "",
                                                 "NOTE: 2 records in USERLOG.BBS were duplicate and were marked",
                                                 "       deleted. You should run MIRTAL /U to remove these records.",
                                             }));
  EXPECT_EQ(output(), userRecord("ALICE") + userRecord("BOB") + userRecord("CAROL") + markedRecord("ALICE") +
                          markedRecord("CAROL"));
}

// The names are typed in lower case while the files are upper case: the look-up must still find
// them, and the screen shows the upper-cased form. Without a marked record the text ends at the
// total, with neither the blank row nor the note.
TEST_F(NoTerminalRun, NoDuplicatesLeavesOutTheNote) {
  log("A.BBS", {"ALICE"});
  log("B.BBS", {"BOB"});
  const BinaryResult r = dorvane({"a.bbs", "b.bbs"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"Reading A.BBS: 1 records found.",
                                                                      "Reading B.BBS: 1 records found.",
                                                                      "Record 1  BOB", " 2 users written."}));
  EXPECT_EQ(output(), userLog({"ALICE", "BOB"}));
}

// Zero bytes count as a whole number of records, so an empty input is merged like any other and is
// not refused for its size.
TEST_F(NoTerminalRun, EmptyInputsGiveAnEmptyOutput) {
  writeFile(dir_ / "A.BBS", "");
  writeFile(dir_ / "B.BBS", "");
  const BinaryResult r = dorvane({"A.BBS", "B.BBS"});
  EXPECT_EQ(r.exitCode, 0);
  // The blank row stands where the Record row would be, as no record was copied.
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"Reading A.BBS: 0 records found.",
                                                                      "Reading B.BBS: 0 records found.", "",
                                                                      " 0 users written."}));
  EXPECT_EQ(output(), "");
}

// One command line and what it must bring. Cases that leave out exitCode get its default of 0.
struct HelpCase {
  std::vector<std::string> arguments;
  std::vector<std::string> messages;  // the rows before the help text
  int exitCode = 0;                   // 2: an input was missing, and no help was asked for
};

// A.BBS is the only file present, so every other name is missing. The messages put the name
// directly before FILE NOT FOUND, which is why an empty name leaves just "ERROR: FILE NOT FOUND.".
// No case may create an output, so all of them can share one directory.
TEST_F(NoTerminalRun, CommandLinesThatBringTheHelpText) {
  log("A.BBS", {"ALICE"});
  const HelpCase cases[] = {
      {{}, {}},
      {{"A.BBS"}, {}},                                // one word, even though the file exists
      {{"A.BBS\tB.BBS"}, {}},                         // a tab is no blank
      {{"   "}, {}},                                  // blanks only
      {{"A.BBS", "?"}, {"ERROR: ?FILE NOT FOUND."}},  // "?" looked up as a pattern first
      {{"?", "NOPE.BBS"}, {"ERROR: ?FILE NOT FOUND.", "ERROR: NOPE.BBSFILE NOT FOUND."}},  // help asked for
      {{"A.BBS", ""}, {"ERROR: FILE NOT FOUND."}, 2},  // nothing after the first word
      {{"x.bbs", "y.bbs"}, {"ERROR: X.BBSFILE NOT FOUND.", "ERROR: Y.BBSFILE NOT FOUND."}, 2},
      {{"NOPE.BBS", "A.BBS"}, {"ERROR: NOPE.BBSFILE NOT FOUND."}, 2},
      {{"A.BBS", "B", "C"}, {"ERROR: B CFILE NOT FOUND."}, 2},  // the rest of the tail is one name
  };
  for (const HelpCase& c : cases) {
    std::string shown;
    // The brackets keep empty and blank arguments visible in a failure message: {"A.BBS", ""} is
    // shown as [A.BBS][].
    for (const auto& a : c.arguments) shown += "[" + a + "]";
    const BinaryResult r = dorvane(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << shown;
    EXPECT_EQ(r.err, screenText(bannerRows() + c.messages + helpRows())) << shown;
    EXPECT_FALSE(outputExists()) << shown;
  }
}

// The three runs build on each other: the first two must leave the old file in place, or the next
// would have nothing to ask about. The run that replaces it therefore comes last.
TEST_F(NoTerminalRun, ExistingOutputIsReplacedOnlyOnYes) {
  log("A.BBS", {"ALICE"});
  log("B.BBS", {"BOB"});
  // Three bytes are no whole record, yet the question is asked and Y goes through: the old
  // output's own size is no obstacle.
  writeFile(dir_ / "USERLOG.BBS", "old");
  const std::vector<std::string> question = {"ERROR: USERLOG.BBS IS FOUND.", ""};

  BinaryResult r = dorvane({"A.BBS", "B.BBS"}, "xn");  // other keys are dropped
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, screenText(bannerRows() + question + std::vector<std::string>{"Overwrite USERLOG.BBS? (y/n) No"}));
  EXPECT_EQ(output(), "old");

  // The end of input counts as No and gives the same exit code, so a script without keys neither
  // hangs nor loses the old file.
  r = dorvane({"A.BBS", "B.BBS"}, "");  // input ended: no key can ever come
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(output(), "old");

  // During the copying Escape would end the run; at the question it is dropped like any other key,
  // and the Y behind it is the answer. Upper case is accepted as well as the lower-case n above.
  r = dorvane({"A.BBS", "B.BBS"}, "\x1bY");  // ESC does not end the question
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, screenText(bannerRows() + question +
                              std::vector<std::string>{
                                  "Overwrite USERLOG.BBS? (y/n) Yes", "Reading A.BBS: 1 records found.",
                                  "Reading B.BBS: 1 records found.", "Record 1  BOB", " 2 users written."}));
  // Comparing the whole content also shows that nothing of the old file is left before or behind
  // the new records.
  EXPECT_EQ(output(), userLog({"ALICE", "BOB"}));
}

// The existing output is recognised in any case of its name, here in lower case. The refusal comes
// before the overwrite question: the y is supplied, but no question appears in the expected text.
TEST_F(NoTerminalRun, AnInputThatIsTheOutputFileIsRefused) {
  log("A.BBS", {"ALICE"});
  writeFile(dir_ / "userlog.bbs", "keep");
  const BinaryResult r = dorvane({"userlog.bbs", "A.BBS"}, "y");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err,
            screenText(bannerRows() + std::vector<std::string>{"ERROR: USERLOG.BBS IS THE OUTPUT FILE."} + helpRows()));
  EXPECT_EQ(readFile(dir_ / "userlog.bbs"), "keep");
}

// Both patterns match a file that exists, USERLOG.* the old output and F*.BBS the file FIRST.BBS,
// so it is not a missing file that ends the run. The pattern is tried in the first and in the
// second place.
TEST_F(NoTerminalRun, APatternInputBesideAnExistingOutputFailsBeforeTheQuestion) {
  log("A.BBS", {"ALICE"});
  log("FIRST.BBS", {"BOB"});
  writeFile(dir_ / "USERLOG.BBS", "old");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"USERLOG.*", "A.BBS"}, std::vector<std::string>{"A.BBS", "F*.BBS"}}) {
    const BinaryResult r = dorvane(arguments, "y");
    EXPECT_EQ(r.exitCode, 1) << arguments[0];
    // Neither the message that USERLOG.BBS is found nor a Reading row appears, so the run ended
    // before the question and before any input was read.
    EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"", "", "", "", "error: 64"})) << arguments[0];
    EXPECT_EQ(output(), "old") << "nothing asked, nothing deleted";
  }
}

// Names outside ASCII in a UTF-8 locale, as the Windows build takes them: a
// character that code page 437 lacks is one square on the screen and its
// own bytes in every spelling.
TEST_F(NoTerminalRun, NamesOutsideAsciiAreFoundAndShownAsTyped) { checkNamesOutsideAscii(dir_.path()); }

TEST_F(NoTerminalRun, TheNameAsTypedIsTheFileRead) {
  log("a.bbs", {"A1", "A2", "A3", "A4", "A5"});
  log("A.BBS", {"B1", "B2", "B3"});
  log("B.BBS", {});
  constexpr struct {
    const char* typed;
    const char* read;  // the records' first name
    int records;
  } kCases[] = {
      {"a.bbs", "A1", 5},  // exactly as typed
      {"A.BBS", "B1", 3},
      {"A.bbs", "B1", 3},  // no such spelling: the upper-cased one
  };
  for (const auto& c : kCases) {
    // Without this the second round would find the first round's output and ask about it, with no
    // key supplied to answer.
    std::filesystem::remove(dir_ / "USERLOG.BBS");
    const BinaryResult r = dorvane({c.typed, "B.BBS"});
    EXPECT_EQ(r.exitCode, 0) << c.typed;
    EXPECT_NE(r.err.find("Reading A.BBS: " + std::to_string(c.records) + " records found."), std::string::npos)
        << c.typed << "\n"
        << r.err;
    EXPECT_EQ(output().substr(0, 2), c.read) << c.typed;
  }
}

// Each record takes one key: k goes with ALICE and changes nothing, Escape goes with BOB. BOB is
// still written, CAROL is not, and B.BBS is never announced. The exit code is 0 all the same, with
// Abort in place of the total.
TEST_F(NoTerminalRun, EscapeEndsTheRunAfterTheCurrentRecord) {
  log("A.BBS", {"ALICE", "BOB", "CAROL"});
  log("B.BBS", {"DAVE"});
  const BinaryResult r = dorvane({"A.BBS", "B.BBS"}, "k\x1b");  // one key per record
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, screenText(bannerRows() +
                              std::vector<std::string>{"Reading A.BBS: 3 records found.", "Record 2  BOB", "Abort"}));
  EXPECT_EQ(output(), userLog({"ALICE", "BOB"}));
}

// 513 bytes are one record of 512 and one byte over. With no old output present, an input's size
// is judged only when its turn comes, so the place of the bad file decides how much has been
// written by then.
TEST_F(NoTerminalRun, BadSizeEndsTheRunWithCodeTwo) {
  log("A.BBS", {"ALICE"});
  writeFile(dir_ / "ODD.BBS", std::string(513, 'x'));
  // The message continues the Reading row, because the record count that would complete that row
  // is never printed.
  const std::vector<std::string> badSize = {"Reading ODD.BBS:ERROR: Invalid file record length.",
                                            "This program only works with a VORN 2.x format USERLOG.BBS files."};

  BinaryResult r = dorvane({"ODD.BBS", "A.BBS"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, screenText(bannerRows() + badSize));
  EXPECT_EQ(output(), "");

  // With an output in place the sizes are checked earlier, before anything is copied; removing it
  // keeps this second run on the same path as the first.
  std::filesystem::remove(dir_ / "USERLOG.BBS");
  r = dorvane({"A.BBS", "ODD.BBS"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"Reading A.BBS: 1 records found."} + badSize));
  EXPECT_EQ(output(), userLog({"ALICE"})) << "the first file's records are kept";
}

// With an old log in place the sizes are known before the question: Y must
// never delete it for a merge that its pass would refuse.
TEST_F(NoTerminalRun, AnInputOfBadSizeIsRefusedBeforeTheOldLogIsAskedAbout) {
  log("A.BBS", {"ALICE"});
  writeFile(dir_ / "ODD.BBS", std::string(513, 'x'));
  const std::string oldLog = userLog({"OLD", "LOG"});
  // In the second case A.BBS is good and comes first, yet no Reading row for it is expected: the
  // sizes are checked ahead of all copying. The third names one bad file twice and must bring a
  // single message.
  const struct {
    std::vector<std::string> arguments;
    std::string shownName;
  } kCases[] = {
      {{"odd.bbs", "A.BBS"}, "ODD.BBS"},
      {{"A.BBS", "ODD.BBS"}, "ODD.BBS"},
      {{"odd.bbs", "odd.bbs"}, "ODD.BBS"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    // Written anew for each case, so that a case that loses the old log cannot make the following
    // ones fail too.
    writeFile(dir_ / "USERLOG.BBS", oldLog);
    const BinaryResult r = dorvane(c.arguments, "y");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{
                                                   "Reading " + c.shownName + ":ERROR: Invalid file record length.",
                                                   "This program only works with a VORN 2.x format USERLOG.BBS files.",
                                               }));
    EXPECT_EQ(output(), oldLog) << "the old log stays byte for byte";
    // The three entries are A.BBS, ODD.BBS and the old log; a temporary file left behind would
    // make a fourth.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) ++entries;
    EXPECT_EQ(entries, 3U) << "nothing created";
  }

  // Whole records in both: the question comes as before.
  const BinaryResult r = dorvane({"A.BBS", "A.BBS"}, "n");
  // Code 2 is also what a bad size gives, so it is the text below that proves the question was
  // reached and answered. Naming the same good file as both inputs is allowed.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"ERROR: USERLOG.BBS IS FOUND.", "",
                                                                      "Overwrite USERLOG.BBS? (y/n) No"}));
}

// The inputs hold four records, 2048 bytes, while the limit is 3 * 512 + 100 = 1636. The fourth
// record would fill bytes 1536 to 2047, so just its first 100 bytes fit.
TEST_F(NoTerminalRun, AFullDiskIsReportedAndKeepsWhatWasWritten) {
  log("A.BBS", {"ALICE", "BOB"});
  log("B.BBS", {"CAROL", "DAVE"});
  fileSizeLimit_ = 3 * 512 + 100;  // the fourth record is accepted only in part
  const BinaryResult r = dorvane({"A.BBS", "B.BBS"});
  EXPECT_EQ(r.exitCode, 1) << "a failure is never reported as success";
  // The row for DAVE is on the screen although its write failed: it tells which record was being
  // handled, not that it was stored. No total follows.
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"Reading A.BBS: 2 records found.",
                                                                      "Reading B.BBS: 2 records found.",
                                                                      "Record 2  DAVE", "", "", "", "error: 61"}));
  // The partial record stays at the end; the output is not cut back to whole records.
  EXPECT_EQ(output(), userLog({"ALICE", "BOB", "CAROL"}) + userRecord("DAVE").substr(0, 100));
}

// On POSIX systems removing a name depends on the directory's permissions, not the file's, so mode
// 0444 alone would not prevent the deletion. The program must still refuse after Y and leave the
// content as it was.
TEST_F(NoTerminalRun, AReadOnlyOutputCannotBeReplaced) {
  log("A.BBS", {"ALICE"});
  log("B.BBS", {"BOB"});
  writeFile(dir_ / "USERLOG.BBS", "old");
  chmod((dir_ / "USERLOG.BBS").c_str(), 0444);
  const BinaryResult r = dorvane({"A.BBS", "B.BBS"}, "y");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"ERROR: USERLOG.BBS IS FOUND.", "",
                                                                      "Overwrite USERLOG.BBS? (y/n) Yes", "", "", "",
                                                                      "", "error: 75"}));
  EXPECT_EQ(output(), "old");
}

// *.BBS matches A.BBS, so the look-up counts it as found and no help text appears. With no old
// output there is no early refusal: A.BBS is read first, and the pattern ends the run only at its
// own turn, with the same code 64.
TEST_F(NoTerminalRun, AWildcardNamePassesTheLookUpButNotTheOpen) {
  log("A.BBS", {"ALICE"});
  const BinaryResult r = dorvane({"A.BBS", "*.BBS"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{"Reading A.BBS: 1 records found.",
                                                                      "Reading *.BBS:E", "", "", "", "error: 64"}));
}

TEST_F(NoTerminalRun, AFullNameTableIsEmptiedWithoutAWord) {
  // 9999 names fill the table; the 10000th empties it and is remembered
  // alone, so of the second file only that name is still known.
  std::vector<std::string> first;
  // USER0 to USER9998 are the 9999 names that fill the table; USER9999 is the one that empties it.
  for (int i = 0; i < 10000; ++i) first.push_back("USER" + std::to_string(i));
  log("A.BBS", first);
  log("B.BBS", {"USER0", "USER9999", "USER5"});
  const BinaryResult r = dorvane({"A.BBS", "B.BBS"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, screenText(bannerRows() + std::vector<std::string>{
                                                 "Reading A.BBS: 10000 records found.",
                                                 "Reading B.BBS: 3 records found.",
                                                 "Record 3  USER5",
                                                 " 10003 users written.",
                                                 "",
                                                 "NOTE: 1 records in USERLOG.BBS were duplicate and were marked",
                                                 "       deleted. You should run MIRTAL /U to remove these records.",
                                             }));
  // USER0 and USER5 were in the first file too but have been forgotten, so they are written
  // unmarked; USER9999 is still known and is marked. The total is 10000 + 3 = 10003.
  EXPECT_EQ(output(), userLog(first) + userRecord("USER0") + markedRecord("USER9999") + userRecord("USER5"));
}

}  // namespace
}  // namespace dorvane::testing

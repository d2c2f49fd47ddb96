/*
 * Runs the real binary on pairs of small logs whose names hold letters outside ASCII and compares
 * standard error with the exact screen text. Each case carries its arguments, its exit status and
 * the rows due below the banner. The cases share one directory, so the merge output is removed
 * before each run.
 */
#include "tests/support/names_outside_ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {

void checkNamesOutsideAscii(const std::filesystem::path& directory, std::string_view lodzShown) {
  writeFile(directory / "M\u00fcller.bbs", userLog({"ALICE"}));          // Müller.bbs
  writeFile(directory / "CAF\u00c9.BBS", userLog({"BOB"}));              // CAFÉ.BBS
  writeFile(directory / "\u0142\u00f3d\u017a.bbs", userLog({"CAROL"}));  // łódź.bbs
  // The first case types café.bbs while the file was written as CAFÉ.BBS, so the typed spelling
  // differs from the stored one.
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> rows;
  } kCases[] = {
      {{"M\u00fcller.bbs", "caf\u00e9.bbs"},
       0,
       {"Reading M\u00dcLLER.BBS: 1 records found.", "Reading CAF\u00c9.BBS: 1 records found.", "Record 1  BOB",
        " 2 users written."}},
      {{"\u0142\u00f3d\u017a.bbs", "M\u00fcller.bbs"},
       0,
       {"Reading " + std::string(lodzShown) + ": 1 records found.", "Reading M\u00dcLLER.BBS: 1 records found.",
        "Record 1  ALICE", " 2 users written."}},
      {{"M\u00fcller.bbs", "n\u00e9ant.bbs"},
       2,
       std::vector<std::string>{"ERROR: N\u00c9ANT.BBSFILE NOT FOUND."} + helpRows()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    std::error_code ignored;
    // An output left by the previous case would bring up the overwrite question, and no keys are
    // supplied to answer it.
    std::filesystem::remove(directory / "USERLOG.BBS", ignored);
    BinaryRun run;
    run.arguments = c.arguments;
    run.workingDirectory = directory;
    // Sets the locale for the child alone; the test process keeps its own.
    run.wrapper = {"env", "LC_ALL=C.UTF-8"};
    const BinaryResult r = runBinary(run);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, screenText(bannerRows() + c.rows));
  }
}

}  // namespace dorvane::testing

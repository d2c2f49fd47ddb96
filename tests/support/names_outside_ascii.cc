#include "tests/support/names_outside_ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {

void checkNamesOutsideAscii(const std::filesystem::path& directory) {
  writeFile(directory / "M\u00fcller.bbs", userLog({"ALICE"}));                // Müller.bbs
  writeFile(directory / "CAF\u00c9.BBS", userLog({"BOB"}));                    // CAFÉ.BBS
  writeFile(directory / "\u0142\u00f3d\u017a.bbs", userLog({"CAROL"}));        // łódź.bbs
  writeFile(directory / "\u015aX.BBS", userLog({"DAVE"}));                     // ŚX.BBS
  writeFile(directory / "M\u00dcLLER.\u0399\u03b1\u03c4", userLog({"ERIN"}));  // MÜLLER.Ιατ
  writeFile(directory / "\u0414\u043e\u043c.B\u00c4K", userLog({"FRANK"}));    // Дом.BÄK
  const std::vector<std::string> cafeMerged = {"Reading CAF\u00c9.BBS: 1 records found.", "Record 1  BOB",
                                               " 2 users written."};
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> rows;
  } kCases[] = {
      // Found as typed, then by the upper-cased spelling.
      {{"M\u00fcller.bbs", "caf\u00e9.bbs"},
       0,
       std::vector<std::string>{"Reading M\u00dcLLER.BBS: 1 records found."} + cafeMerged},
      // ł and ź are no characters of the code page: a square each.
      {{"\u0142\u00f3d\u017a.bbs", "caf\u00e9.bbs"},
       0,
       std::vector<std::string>{"Reading \u25a0\u00f3D\u25a0.BBS: 1 records found."} + cafeMerged},
      {{"M\u00fcller.bbs", "n\u00e9ant.bbs"},
       2,
       std::vector<std::string>{"ERROR: N\u00c9ANT.BBSFILE NOT FOUND."} + helpRows()},
      // Łx.bbs beside only ŚX.BBS: Ł (C5 81) is never Ś (C5 9A).
      {{"\u0141x.bbs", "caf\u00e9.bbs"}, 2, std::vector<std::string>{"ERROR: \u25a0X.BBSFILE NOT FOUND."} + helpRows()},
      // mÜller.Δατ beside only MÜLLER.Ιατ: Δ (CE 94) is never Ι (CE 99).
      {{"m\u00dcller.\u0394\u03b1\u03c4", "caf\u00e9.bbs"},
       2,
       std::vector<std::string>{"ERROR: M\u00dcLLER.\u25a0\u03b1\u03c4FILE NOT FOUND."} + helpRows()},
      // Дом.Bäk finds Дом.BÄK: the lacked characters' bytes as typed, ä upper-cased.
      {{"\u0414\u043e\u043c.B\u00e4k", "caf\u00e9.bbs"},
       0,
       std::vector<std::string>{"Reading \u25a0\u25a0\u25a0.B\u00c4K: 1 records found."} + cafeMerged},
      // Without regard to case, ü and Ü are one letter: mÜller.bbs finds Müller.bbs.
      {{"m\u00dcller.bbs", "caf\u00e9.bbs"},
       0,
       std::vector<std::string>{"Reading M\u00dcLLER.BBS: 1 records found."} + cafeMerged},
      // "?" is one character, whatever its bytes (the "?" asks for the help text).
      {{"M?LLER.BBS", "M??LLER.BBS"}, 0, std::vector<std::string>{"ERROR: M??LLER.BBSFILE NOT FOUND."} + helpRows()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    std::error_code ignored;
    std::filesystem::remove(directory / "USERLOG.BBS", ignored);
    BinaryRun run = runIn(directory, c.arguments);
    run.wrapper = {"env", "LC_ALL=C.UTF-8"};
    const BinaryResult r = runBinary(run);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, screenText(bannerRows() + c.rows));
  }
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++entries;
  EXPECT_EQ(entries, 6U) << "no file created under another spelling (the last run made no output)";
}

}  // namespace dorvane::testing

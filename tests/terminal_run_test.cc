// The whole program in a real terminal: tmux at 80 x 25, keys sent to the
// pane, its text and colours read back, and the terminal checked afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "platform/testing/scratch_directory.h"
#include "tests/support/run_binary.h"
#include "tests/support/tmux_session.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

using platform::ScratchDirectory;

// The shell around dorvane in a pane: it records the terminal's modes before
// and after, and the exit status, then prints a mark where the terminal's
// cursor was left.
std::string paneScript(const std::string& arguments) {
  return "stty -g > before.stty; " + shellQuote(binaryPath()) + " " + arguments +
         "; echo $? > rc; "
         // A host console (wine's) may hand the terminal back just after the
         // program has ended: the modes get up to 2 s to come back.
         "n=0; while stty -g > after.stty; ! cmp -s before.stty after.stty && [ $n -lt 20 ]; do "
         "n=$((n + 1)); sleep 0.1; done; printf '[done]'; exec sleep 600";
}

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // A suite that skips the terminal runs could pass with the terminal untested.
    if (!TmuxSession::available()) GTEST_FAIL() << "tmux is not installed (tools/install-deps.sh installs it)";
  }

  // Runs dorvane in a pane of its own.
  std::unique_ptr<TmuxSession> start(const std::string& arguments) {
    return std::make_unique<TmuxSession>(paneScript(arguments), dir_.path());
  }
  std::string exitStatus() {
    std::string rc = readFile(dir_ / "rc");
    while (!rc.empty() && rc.back() == '\n') rc.pop_back();
    return rc;
  }
  void expectTerminalRestored(TmuxSession& pane) {
    EXPECT_EQ(readFile(dir_ / "before.stty"), readFile(dir_ / "after.stty")) << "terminal modes restored";
    EXPECT_EQ(pane.paneFormat("#{cursor_flag}"), "1") << "visible cursor shown";
    EXPECT_EQ(pane.paneFormat("#{wrap_flag}"), "1") << "line wrapping back on";
  }

  ScratchDirectory dir_;
};

TEST_F(TerminalRun, HelpTextUnderTheBannerAndThePromptContinuesBelow) {
  auto pane = start("");
  ASSERT_TRUE(pane->waitForText("[done]")) << pane->text();
  std::vector<std::string> expected = bannerRows();
  for (const auto& row : helpRows()) expected.push_back(row);
  expected.push_back("[done]");
  EXPECT_EQ(lines(pane->text()), expected);
  EXPECT_EQ(exitStatus(), "0");
  expectTerminalRestored(*pane);

  // Row 1: white on red name field, then black on cyan title and bar.
  const std::string row1 = lines(pane->colouredText()).front();
  const std::size_t name = row1.find(" DORVANE 0.1 ");
  const std::size_t title = row1.find("  USERLOG.BBS Merging Utility");
  ASSERT_NE(name, std::string::npos) << row1;
  ASSERT_NE(title, std::string::npos) << row1;
  const std::string nameColours = row1.substr(0, name);
  const std::string titleColours = row1.substr(name, title - name);
  EXPECT_NE(nameColours.find("97"), std::string::npos) << "white foreground: " << nameColours;
  EXPECT_NE(nameColours.find("41"), std::string::npos) << "red background: " << nameColours;
  EXPECT_NE(titleColours.find("30"), std::string::npos) << "black foreground: " << titleColours;
  EXPECT_NE(titleColours.find("46"), std::string::npos) << "cyan background: " << titleColours;
}

TEST_F(TerminalRun, OverwriteQuestionAnsweredWithYesMergesTheFiles) {
  writeFile(dir_ / "A.BBS", userLog({"ALICE", "BOB"}));
  writeFile(dir_ / "B.BBS", userLog({"BOB"}));
  writeFile(dir_ / "USERLOG.BBS", "old");
  auto pane = start("a.bbs b.bbs");
  ASSERT_TRUE(pane->waitForText("Overwrite USERLOG.BBS? (y/n)")) << pane->text();
  pane->sendKeys("q");  // dropped, not echoed
  pane->sendKeys("y");
  ASSERT_TRUE(pane->waitForText("[done]")) << pane->text();
  const std::vector<std::string> expected = {bannerRows()[0],
                                             "",
                                             "ERROR: USERLOG.BBS IS FOUND.",
                                             "",
                                             "Overwrite USERLOG.BBS? (y/n) Yes",
                                             "Reading A.BBS: 2 records found.",
                                             "Reading B.BBS: 1 records found.",
                                             "Record 1  BOB",
                                             " 3 users written.",
                                             "",
                                             "NOTE: 1 records in USERLOG.BBS were duplicate and were marked",
                                             "       deleted. You should run MIRTAL /U to remove these records.",
                                             "",
                                             "[done]"};
  EXPECT_EQ(lines(pane->text()), expected);
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), userLog({"ALICE", "BOB"}) + markedRecord("BOB"));
  expectTerminalRestored(*pane);
}

// The other endings, each in its own pane: the screen as the operator sees
// it, the exit status, and the terminal given back.
TEST_F(TerminalRun, EveryOtherEndingShowsItsScreenAndExitStatus) {
  struct Ending {
    const char* name;
    std::function<void(ScratchDirectory&)> prepare;
    std::string arguments;
    std::string keys;  // sent once the overwrite question is on the screen
    std::vector<std::string> rows;
    std::string status;
  };
  std::vector<Ending> endings = {
      {"N at the question",
       [](ScratchDirectory& d) {
         writeFile(d / "A.BBS", userLog({"ALICE"}));
         writeFile(d / "USERLOG.BBS", "old");
       },
       "A.BBS A.BBS",
       "n",
       {"ERROR: USERLOG.BBS IS FOUND.", "", "Overwrite USERLOG.BBS? (y/n) No"},
       "2"},
      {"bad size",
       [](ScratchDirectory& d) { writeFile(d / "ODD.BBS", std::string(700, 'x')); },
       "ODD.BBS ODD.BBS",
       "",
       {"Reading ODD.BBS:ERROR: Invalid file record length.",
        "This program only works with a VORN 2.x format USERLOG.BBS files."},
       "2"},
      {"a failure report",
       [](ScratchDirectory& d) {
         writeFile(d / "A.BBS", userLog({"ALICE"}));
         writeFile(d / "USERLOG.BBS", "old");
         std::filesystem::permissions(d / "USERLOG.BBS", std::filesystem::perms::owner_read);
       },
       "A.BBS A.BBS",
       "y",
       {"ERROR: USERLOG.BBS IS FOUND.", "", "Overwrite USERLOG.BBS? (y/n) Yes", "", "", "", "", "error: 75"},
       "1"},
      {"an input that is the output file",
       [](ScratchDirectory& d) {
         writeFile(d / "A.BBS", userLog({"ALICE"}));
         writeFile(d / "USERLOG.BBS", userLog({"BOB"}));
       },
       "A.BBS userlog.bbs",
       "",
       {"ERROR: USERLOG.BBS IS THE OUTPUT FILE."},
       "2"},
  };
  const std::vector<std::string> help = helpRows();
  endings.back().rows.insert(endings.back().rows.end(), help.begin(), help.end());
  for (const Ending& e : endings) {
    ScratchDirectory dir;
    e.prepare(dir);
    TmuxSession pane(paneScript(e.arguments), dir.path());
    if (!e.keys.empty()) {
      ASSERT_TRUE(pane.waitForText("Overwrite USERLOG.BBS? (y/n)")) << e.name << "\n" << pane.text();
      pane.sendKeys(e.keys);
    }
    ASSERT_TRUE(pane.waitForText("[done]")) << e.name << "\n" << pane.text();
    std::vector<std::string> expected = bannerRows();
    expected.insert(expected.end(), e.rows.begin(), e.rows.end());
    expected.push_back("[done]");
    EXPECT_EQ(lines(pane.text()), expected) << e.name;
    std::string rc = readFile(dir / "rc");
    EXPECT_EQ(rc, e.status + "\n") << e.name;
    EXPECT_EQ(readFile(dir / "before.stty"), readFile(dir / "after.stty")) << e.name;
  }
}

// A large sparse input keeps the pass busy long enough for a key to arrive
// while it runs.
void writeLargeLog(const std::filesystem::path& path) {
  writeFile(path, "");
  std::filesystem::resize_file(path, 2'000'000ULL * kRecord);
}

// A key that ends a pass while it runs: Escape aborts after the current
// record, the break key ends the run at the next write. Either way the run
// exits 0, the output holds whole records only, and the terminal is restored.
struct PassKeyCase {
  const char* name;
  const char* key;  // as tmux send-keys names it
  bool aborts;      // "Abort" below the progress row, then the run's end
};

class TerminalRunPassKey : public TerminalRun, public ::testing::WithParamInterface<PassKeyCase> {};

TEST_P(TerminalRunPassKey, EndsThePassBetweenRecords) {
  const PassKeyCase& c = GetParam();
  writeLargeLog(dir_ / "BIG.BBS");
  writeFile(dir_ / "B.BBS", userLog({"BOB"}));
  auto pane = start("BIG.BBS B.BBS");
  ASSERT_TRUE(pane->waitForText("Record")) << pane->text();
  pane->sendKeys(c.key);
  ASSERT_TRUE(pane->waitForText("[done]", std::chrono::seconds(60))) << pane->text();
  const std::string text = pane->text();
  const std::vector<std::string> rows = lines(text);
  ASSERT_GE(rows.size(), c.aborts ? 6U : 3U);
  EXPECT_EQ(rows[2], "Reading BIG.BBS: 2000000 records found.");
  EXPECT_EQ(text.find("Abort") != std::string::npos, c.aborts) << text;
  if (c.aborts) {
    EXPECT_EQ(rows[3].rfind("Record ", 0), 0U) << rows[3];
    EXPECT_EQ(rows[4], "Abort");
    EXPECT_EQ(rows[5], "[done]");
  }
  EXPECT_EQ(text.find("users written"), std::string::npos) << text;
  EXPECT_EQ(exitStatus(), "0");
  const auto written = std::filesystem::file_size(dir_ / "USERLOG.BBS");
  EXPECT_EQ(written % kRecord, 0U);
  EXPECT_LT(written, 2'000'000ULL * kRecord);
  expectTerminalRestored(*pane);
}

INSTANTIATE_TEST_SUITE_P(Keys, TerminalRunPassKey,
                         ::testing::Values(PassKeyCase{"Escape", "Escape", true},
                                           PassKeyCase{"Break", "C-\\\\", false}),
                         [](const ::testing::TestParamInfo<PassKeyCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(TerminalRun, ASignalRestoresTheTerminalAndEndsAsTheSignalWould) {
  writeFile(dir_ / "A.BBS", userLog({"ALICE"}));
  writeFile(dir_ / "B.BBS", userLog({"BOB"}));
  writeFile(dir_ / "USERLOG.BBS", "old");
  auto pane = start("A.BBS B.BBS");
  ASSERT_TRUE(pane->waitForText("Overwrite USERLOG.BBS? (y/n)")) << pane->text();
  const std::string shell = pane->paneFormat("#{pane_pid}");
  ASSERT_EQ(std::system(("pkill -TERM -P " + shell + " -x " + binaryProcessName()).c_str()), 0);
  ASSERT_TRUE(pane->waitForText("[done]")) << pane->text();
  EXPECT_EQ(exitStatus(), "143") << "ended by SIGTERM";
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), "old");
  expectTerminalRestored(*pane);
}

}  // namespace
}  // namespace dorvane::testing

// The error trap in whole runs against a fake screen and keyboard: failures
// the run survives restart exactly the failing step, every other failure is
// reported and ends the run with exit code 1.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/real_host.h"
#include "platform/testing/allocation_faults.h"
#include "platform/testing/fake_display.h"
#include "platform/testing/fake_keyboard.h"
#include "platform/testing/fault_file_system.h"
#include "platform/testing/scratch_directory.h"
#include "runtypes/memory_check.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

class ErrorTrapRun : public ::testing::Test {
 protected:
  int run(std::string_view tail) {
    platform::Host host{faults_, display_, keyboard_};
    return app::runProgram(tail, host);
  }
  std::string output() { return readFile(dir_.path() / "USERLOG.BBS"); }
  std::string screen() { return display_.screenText(); }

  platform::ScratchDirectory dir_;  // the current directory: the output lands there
  std::unique_ptr<platform::FileSystem> posix_ = platform::makeRealFileSystem();
  platform::FaultFileSystem faults_{*posix_};
  platform::FakeDisplay display_;
  platform::FakeKeyboard keyboard_;
  platform::ScopedAllocationFaults allocations_;  // none fail until a test plans it
};

TEST_F(ErrorTrapRun, OutOfMemoryInTheNameFieldWritesItsBlankAgainAndForgetsTheNames) {
  writeFile(dir_.path() / "A.BBS", userLog({"ALICE"}));
  writeFile(dir_.path() / "B.BBS", userLog({"ALICE"}));
  allocations_.failCall(MemoryPoint::kNameField, 2);  // while the second file's record is shown
  EXPECT_EQ(run("A.BBS B.BBS"), 0);
  EXPECT_EQ(display_.rowText(5).substr(0, 17), "Record 1   ALICE" + std::string(1, '\0'))
      << "the restarted step stands one column further right";
  EXPECT_EQ(output(), userLog({"ALICE", "ALICE"})) << "the emptied table no longer knows ALICE";
  EXPECT_EQ(screen().find("NOTE:"), std::string::npos);
}

// Each record's progress row is written over the one before it; what the
// earlier rows left behind must show exactly as if every row were written in
// full: after a restart moved a name field one column right, and where the
// record number grows by a digit.
TEST_F(ErrorTrapRun, ProgressRowsLeaveExactlyWhatTheRowsBeforeThemShowed) {
  struct Case {
    std::vector<std::string> names;
    int failingNameField;  // 0: none
    std::string rowStart;
  };
  const std::string longName(22, 'L');
  const Case cases[] = {
      // Record 2's field stands in columns 12-31; the rows after it end in
      // column 30, so its last letter stays.
      {{"B1", longName, "C", "D", "E", "F", "G", "H", "I"},
       3,
       "Record 9  I" + std::string(1, '\0') + std::string(18, ' ') + "L "},
      // Record 10's blank behind its number covers the first letter of
      // record 9's field.
      {{"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9", "J"},
       0,
       "Record 10  J" + std::string(1, '\0') + std::string(19, ' ')},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.path() / "USERLOG.BBS");
    writeFile(dir_.path() / "A.BBS", userLog({"ALICE"}));
    writeFile(dir_.path() / "B.BBS", userLog(c.names));
    allocations_.clear();
    if (c.failingNameField != 0) allocations_.failCall(MemoryPoint::kNameField, c.failingNameField);
    platform::FakeDisplay display;
    platform::Host host{faults_, display, keyboard_};
    EXPECT_EQ(app::runProgram("A.BBS B.BBS", host), 0);
    EXPECT_EQ(display.rowText(5).substr(0, c.rowStart.size()), c.rowStart) << c.names.back();
  }
}

TEST_F(ErrorTrapRun, OutOfMemoryWhileMarkingStillMarksAndCountsOnce) {
  writeFile(dir_.path() / "A.BBS", userLog({"ALICE", "BOB"}));
  writeFile(dir_.path() / "B.BBS", userLog({"BOB", "BOB"}));
  allocations_.failCall(MemoryPoint::kMarkedRecord);
  EXPECT_EQ(run("A.BBS B.BBS"), 0);
  // The first BOB of the second file is marked, then remembered in the fresh
  // table, so the second is marked too.
  EXPECT_EQ(output(), userLog({"ALICE", "BOB"}) + markedRecord("BOB") + markedRecord("BOB"));
  EXPECT_NE(screen().find("NOTE: 2 records"), std::string::npos) << screen();
}

TEST_F(ErrorTrapRun, OutOfMemoryThatPersistsEndsWithTheFatalReport) {
  writeFile(dir_.path() / "A.BBS", userLog({"ALICE"}));
  writeFile(dir_.path() / "B.BBS", userLog({"BOB"}));
  allocations_.failCall(MemoryPoint::kStoredKey, 1, 1000);
  EXPECT_EQ(run("A.BBS B.BBS"), 1);
  const std::string text = screen();
  EXPECT_NE(text.find("\nError 7 while storing a name key\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("error:"), std::string::npos) << "the trap's own report is not written";
  EXPECT_EQ(output(), "") << "the record whose name could not be stored is not copied";
}

TEST_F(ErrorTrapRun, AnUnexpectedHostFailureIsAnInternalInconsistency) {
  writeFile(dir_.path() / "A.BBS", userLog({"ALICE", "BOB"}));
  writeFile(dir_.path() / "B.BBS", userLog({"CAROL"}));
  keyboard_.setPollHook([](platform::FakeKeyboard&, std::int64_t poll) {
    if (poll == 2) throw std::runtime_error("keyboard gone");
  });
  EXPECT_EQ(run("A.BBS B.BBS"), 1);
  EXPECT_NE(screen().find("\nError 255 while polling the keyboard\n"), std::string::npos) << screen();
  EXPECT_EQ(output(), userLog({"ALICE", "BOB"}));
}

TEST_F(ErrorTrapRun, HostFileFailuresAreReportedWithTheirCodes) {
  struct Case {
    platform::FileOperation operation;
    platform::FileFault fault;
    const char* report;
    int times = 1;
  };
  const Case cases[] = {
      {platform::FileOperation::kReadAt, platform::FileFault::kDeviceFailure, "error: 57"},
      {platform::FileOperation::kWriteAt, platform::FileFault::kMediaFault, "error: 72"},
      {platform::FileOperation::kWriteAt, platform::FileFault::kDiskFull, "error: 61"},
      // The open tries read/write, write-only and read-only before it gives up.
      {platform::FileOperation::kOpenFound, platform::FileFault::kTooManyOpen, "error: 67", 3},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.path() / "USERLOG.BBS");
    writeFile(dir_.path() / "A.BBS", userLog({"ALICE"}));
    writeFile(dir_.path() / "B.BBS", userLog({"BOB"}));
    platform::FaultFileSystem faults(*posix_);
    faults.failCall(c.operation, 1, c.fault, c.times);
    platform::FakeDisplay display;
    platform::FakeKeyboard keyboard;
    platform::Host host{faults, display, keyboard};
    EXPECT_EQ(app::runProgram("A.BBS B.BBS", host), 1) << c.report;
    EXPECT_NE(display.screenText().find(std::string("\n") + c.report + "\n"), std::string::npos)
        << c.report << "\n"
        << display.screenText();
    EXPECT_EQ(display.finishCount(), 1);
  }
}

TEST_F(ErrorTrapRun, TheBreakKeyEndsTheRunAtTheNextWriteWithAllFilesClosed) {
  writeFile(dir_.path() / "A.BBS", userLog({"ALICE", "BOB", "CAROL"}));
  writeFile(dir_.path() / "B.BBS", userLog({"DAVE"}));
  keyboard_.setPollHook([](platform::FakeKeyboard& keyboard, std::int64_t poll) {
    if (poll == 1) keyboard.pressBreak();  // during the first record
  });
  EXPECT_EQ(run("A.BBS B.BBS"), 0);
  EXPECT_EQ(output(), userLog({"ALICE"})) << "records copied until then stay";
  EXPECT_EQ(screen().find("users written"), std::string::npos);
}

}  // namespace
}  // namespace dorvane::testing

// The output's creation against an entry planted on the POSIX host just
// before it, after the look-up found nothing, and the deletion of an old
// output against another run's output put in its place after the lock: the
// program run in-process on the real files through the fault double's hook
// and the host's own stages.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "app/program.h"
#include "platform/posix/posix_file_system.h"
#include "platform/testing/fake_display.h"
#include "platform/testing/fake_keyboard.h"
#include "platform/testing/fault_file_system.h"
#include "platform/testing/scratch_directory.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

TEST(PlantedOutput, AnEntryPlantedBeforeTheCreationRefusesItAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> plant;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"a link to a victim", [](const fs::path& d) { fs::create_symlink("victim", d / "USERLOG.BBS"); }},
      {"a dangling link", [](const fs::path& d) { fs::create_symlink("nowhere", d / "USERLOG.BBS"); }},
      {"another run's output", [](const fs::path& d) { writeFile(d / "USERLOG.BBS", "theirs"); }},
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "USERLOG.BBS"); }},
      {"a FIFO", [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "USERLOG.BBS").c_str(), 0666), 0); }},
  };
  for (const Case& c : cases) {
    platform::ScratchDirectory dir;
    const std::unique_ptr<platform::FileSystem> posix = platform::makePosixFileSystem();
    writeFile(dir.path() / "A.BBS", userLog({"ALICE"}));
    writeFile(dir.path() / "B.BBS", userLog({"BOB"}));
    writeFile(dir.path() / "victim", "keep");
    platform::FaultFileSystem faults(*posix);
    // After the look-up found nothing, just before the creation.
    faults.beforeCall(platform::FileOperation::kCreateNew, [&] { c.plant(dir.path()); });
    platform::FakeDisplay display;
    platform::FakeKeyboard keyboard;
    platform::Host host{faults, display, keyboard};
    EXPECT_EQ(app::runProgram("A.BBS B.BBS", host), 1) << c.what;
    const std::string text = display.screenText();
    EXPECT_NE(text.find("\n\n\n\nerror: 75\n"), std::string::npos) << c.what << "\n" << text;
    EXPECT_EQ(text.find("Reading"), std::string::npos) << c.what << ": no pass runs";
    EXPECT_EQ(readFile(dir.path() / "victim"), "keep") << c.what;
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere")) << c.what;
    EXPECT_EQ(faults.callCount(platform::FileOperation::kWriteAt), 0) << c.what;
  }
}

// Another run deleted the old output and created its own under the name
// just before this run's lock on the old one: Y must not delete it.
TEST(PlantedOutput, YesNeverDeletesAnOutputPutInPlaceOfTheOneLocked) {
  namespace fs = std::filesystem;
  platform::ScratchDirectory dir;
  writeFile(dir.path() / "A.BBS", userLog({"ALICE"}));
  writeFile(dir.path() / "B.BBS", userLog({"BOB"}));
  writeFile(dir.path() / "USERLOG.BBS", "old");
  const std::unique_ptr<platform::FileSystem> other = platform::makePosixFileSystem();
  std::unique_ptr<platform::OpenFile> theirs;
  platform::PosixSeams seams;
  seams.duringDeletion = [&](platform::DeletionStage stage) {
    if (stage != platform::DeletionStage::kLocked || theirs) return;
    fs::remove(dir.path() / "USERLOG.BBS");
    theirs = other->createNew("USERLOG.BBS");
    const std::string bytes = "theirs";
    EXPECT_EQ(theirs->writeAt(0, std::as_bytes(std::span(bytes))), 6u);
  };
  const std::unique_ptr<platform::FileSystem> posix = platform::makePosixFileSystem(std::move(seams));
  platform::FaultFileSystem faults(*posix);
  platform::FakeDisplay display;
  platform::FakeKeyboard keyboard;
  keyboard.type("y");
  platform::Host host{faults, display, keyboard};
  EXPECT_EQ(app::runProgram("A.BBS B.BBS", host), 1);
  const std::string text = display.screenText();
  EXPECT_NE(text.find("Yes\n\n\n\n\nerror: 70\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Reading"), std::string::npos) << "no pass runs";
  EXPECT_EQ(readFile(dir.path() / "USERLOG.BBS"), "theirs");
  EXPECT_EQ(faults.callCount(platform::FileOperation::kCreateNew), 0);
}

}  // namespace
}  // namespace dorvane::testing

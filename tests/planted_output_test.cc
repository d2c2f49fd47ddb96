// The output's creation against an entry planted on the POSIX host just
// before it, after the look-up found nothing: the program run in-process on
// the real files through the fault double's hook.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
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

}  // namespace
}  // namespace dorvane::testing

/*
 * Checks the fault double against the host's own file system in a scratch directory, so each
 * planned fault is seen next to real results. Each test plans on the double, makes its calls
 * through it, and then looks at the outcome, its call counts or the bytes on disk.
 */
#include "platform/testing/fault_file_system.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/real_host.h"
#include "platform/testing/scratch_directory.h"

namespace dorvane::platform {
namespace {

class FaultFileSystemTest : public ::testing::Test {
 protected:
  // Comes first because its constructor makes the scratch directory current, which the relative
  // names given to the file system rely on.
  ScratchDirectory dir_;
  std::unique_ptr<FileSystem> host_ = makeRealFileSystem();
  FaultFileSystem faults_{*host_};
};

TEST_F(FaultFileSystemTest, FailsTheChosenCallsOnly) {
  dir_.writeFile("a.bbs", "x");
  // Calls 2 and 3 fail; calls 1 and 4 go through, and the count of 4 includes the failures.
  faults_.failCall(FileOperation::kOpenExisting, 2, FileFault::kTooManyOpen, 2);
  EXPECT_NO_THROW((void)faults_.openExisting({"A.BBS"}, Access::kReadOnly));
  for (int call = 2; call <= 3; ++call) {
    try {
      (void)faults_.openExisting({"A.BBS"}, Access::kReadOnly);
      ADD_FAILURE() << "call " << call << " went through";
    } catch (const FileSystemError& e) {
      EXPECT_EQ(e.fault(), FileFault::kTooManyOpen);
    }
  }
  EXPECT_NO_THROW((void)faults_.openExisting({"A.BBS"}, Access::kReadOnly));
  EXPECT_EQ(faults_.callCount(FileOperation::kOpenExisting), 4);
  EXPECT_EQ(faults_.callCount(FileOperation::kCreateNew), 0);
}

TEST_F(FaultFileSystemTest, RunsAnActionOnceJustBeforeTheCall) {
  int runs = 0;
  faults_.beforeCall(FileOperation::kCreateNew, [&] {
    ++runs;
    dir_.writeFile("NEW.BBS", "planted");
  });
  // The planted entry makes the creation itself fail, with no fault planned.
  EXPECT_THROW((void)faults_.createNew("NEW.BBS"), FileSystemError);
  EXPECT_EQ(dir_.readFile("NEW.BBS"), "planted");
  EXPECT_NO_THROW((void)faults_.createNew("OTHER.BBS"));
  EXPECT_EQ(runs, 1);
}

TEST_F(FaultFileSystemTest, FailsTransfersOfFilesItOpened) {
  const std::unique_ptr<OpenFile> file = faults_.createNew("NEW.BBS");
  faults_.failCall(FileOperation::kReadAt, 1, FileFault::kDeviceFailure, FaultFileSystem::kEveryCall);
  std::byte b{};
  for (int i = 0; i < 3; ++i) EXPECT_THROW((void)file->readAt(0, std::span(&b, 1)), FileSystemError);
  EXPECT_EQ(file->size(), 0u);
}

TEST_F(FaultFileSystemTest, AcceptsAWriteInPart) {
  const std::unique_ptr<OpenFile> file = faults_.createNew("NEW.BBS");
  // The second write keeps only "abc" at offset 6, so the third continues at 9 and the file ends
  // with 15 bytes.
  faults_.acceptPartOfWrite(2, 3);
  const std::string bytes = "abcdef";
  EXPECT_EQ(file->writeAt(0, std::as_bytes(std::span(bytes))), 6u);
  EXPECT_EQ(file->writeAt(6, std::as_bytes(std::span(bytes))), 3u);
  EXPECT_EQ(file->writeAt(9, std::as_bytes(std::span(bytes))), 6u);
  file->close();
  EXPECT_EQ(dir_.readFile("NEW.BBS"), "abcdefabcabcdef");
}

}  // namespace
}  // namespace dorvane::platform

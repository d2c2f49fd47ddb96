#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/testing/scratch_directory.h"

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;

template <class Body>
FileFault faultOf(Body body) {
  try {
    body();
  } catch (const FileSystemError& e) {
    return e.fault();
  }
  ADD_FAILURE() << "no fault raised";
  return FileFault::kOther;
}

std::string readAll(OpenFile& file) {
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  const std::size_t n = file.readAt(0, std::as_writable_bytes(std::span(bytes)));
  bytes.resize(n);
  return bytes;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  std::unique_ptr<FileSystem> fs_ = makePosixFileSystem();
};

TEST(FaultFromErrnoTest, MapsHostErrorsOntoFaults) {
  constexpr struct {
    int error;
    FileFault fault;
  } kCases[] = {
      {ENOENT, FileFault::kNotFound},          {ENOTDIR, FileFault::kPathNotFound},
      {EACCES, FileFault::kAccessDenied},      {EPERM, FileFault::kAccessDenied},
      {EISDIR, FileFault::kAccessDenied},      {EEXIST, FileFault::kAccessDenied},
      {ENXIO, FileFault::kAccessDenied},       {EROFS, FileFault::kWriteProtected},
      {EMFILE, FileFault::kTooManyOpen},       {ENFILE, FileFault::kTooManyOpen},
      {ENOMEM, FileFault::kOutOfMemory},       {ENOSPC, FileFault::kDiskFull},
      {EDQUOT, FileFault::kDiskFull},          {EFBIG, FileFault::kDiskFull},
      {EIO, FileFault::kDeviceFailure},        {ELOOP, FileFault::kOther},
      {ENAMETOOLONG, FileFault::kOther},
  };
  for (const auto& c : kCases) EXPECT_EQ(faultFromErrno(c.error), c.fault) << "errno " << c.error;
}

TEST_F(PosixFileSystemTest, MatchesEveryComponentWithoutRegardToCase) {
  fs::create_directories("Data/sub");
  dir_.writeFile("Data/sub/userlog.bbs", "inner");
  EXPECT_EQ(readAll(*fs_->openExisting("DATA\\SUB\\USERLOG.BBS", Access::kReadOnly)), "inner");
  EXPECT_EQ(readAll(*fs_->openExisting((dir_.path() / "DATA/SUB/USERLOG.BBS").string(), Access::kReadOnly)),
            "inner");
  EXPECT_EQ(readAll(*fs_->openExisting("data/SUB/../sub/./userlog.BBS", Access::kReadOnly)), "inner");
}

TEST_F(PosixFileSystemTest, PrefersTheExactSpelling) {
  dir_.writeFile("users.bbs", "lower");
  dir_.writeFile("USERS.BBS", "upper");
  dir_.writeFile("Users.bbs", "mixed");
  EXPECT_EQ(readAll(*fs_->openExisting("USERS.BBS", Access::kReadOnly)), "upper");
  EXPECT_EQ(readAll(*fs_->openExisting("Users.bbs", Access::kReadOnly)), "mixed");
}

TEST_F(PosixFileSystemTest, TellsMissingFilesFromMissingPaths) {
  dir_.writeFile("plain", "x");
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("NONE.BBS", Access::kReadWrite); }), FileFault::kNotFound);
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("NODIR\\X.BBS", Access::kReadWrite); }), FileFault::kPathNotFound);
  // A file used as a directory in the middle of the name.
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("PLAIN\\X.BBS", Access::kReadWrite); }), FileFault::kPathNotFound);
  EXPECT_EQ(faultOf([&] { (void)fs_->createNew("NODIR/X.BBS"); }), FileFault::kPathNotFound);
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("C:X.BBS", Access::kReadWrite); }), FileFault::kNoSuchDrive);
}

TEST_F(PosixFileSystemTest, OpensOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo("pipe.bbs", 0666), 0);
  fs::create_directory("dir.bbs");
  for (const Access access : {Access::kReadWrite, Access::kWriteOnly, Access::kReadOnly}) {
    // The FIFO has no writer and no reader: neither blocks, both are refused.
    EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("PIPE.BBS", access); }), FileFault::kAccessDenied);
    EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("DIR.BBS", access); }), FileFault::kAccessDenied);
    EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("DIR.BBS\\", access); }), FileFault::kAccessDenied);
  }
}

TEST_F(PosixFileSystemTest, OpensAReadOnlyFileOnlyForReading) {
  dir_.writeFile("ro.bbs", "kept");
  fs::permissions("ro.bbs", fs::perms::owner_read | fs::perms::group_read);
  // Refused even to root, who the host would let write.
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("RO.BBS", Access::kReadWrite); }), FileFault::kAccessDenied);
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("RO.BBS", Access::kWriteOnly); }), FileFault::kAccessDenied);
  const std::unique_ptr<OpenFile> file = fs_->openExisting("RO.BBS", Access::kReadOnly);
  EXPECT_EQ(readAll(*file), "kept");
  const std::byte b{0x41};
  EXPECT_EQ(faultOf([&] { (void)file->writeAt(0, std::span(&b, 1)); }), FileFault::kAccessDenied);
}

TEST_F(PosixFileSystemTest, CreatesOnlyWhereNoEntryOfThatNameExists) {
  dir_.writeFile("userlog.bbs", "old");
  EXPECT_EQ(faultOf([&] { (void)fs_->createNew("USERLOG.BBS"); }), FileFault::kAccessDenied);
  EXPECT_EQ(dir_.readFile("userlog.bbs"), "old");

  // A dangling link: not followed, not opened, and nothing made where it points.
  fs::create_symlink("nowhere.bbs", "out.bbs");
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting("OUT.BBS", Access::kReadWrite); }), FileFault::kNotFound);
  EXPECT_EQ(faultOf([&] { (void)fs_->createNew("OUT.BBS"); }), FileFault::kAccessDenied);
  EXPECT_FALSE(dir_.exists("nowhere.bbs"));
}

TEST_F(PosixFileSystemTest, CreatedFileTakesTransfersAtOffsets) {
  const std::unique_ptr<OpenFile> file = fs_->createNew("NEW.BBS");
  EXPECT_TRUE(dir_.exists("NEW.BBS"));
  EXPECT_EQ(file->size(), 0u);
  const std::string bytes = "abcdef";
  EXPECT_EQ(file->writeAt(4, std::as_bytes(std::span(bytes))), 6u);
  EXPECT_EQ(file->size(), 10u);
  std::string back(8, 'x');
  // Past the end only what is there arrives.
  EXPECT_EQ(file->readAt(6, std::as_writable_bytes(std::span(back))), 4u);
  EXPECT_EQ(back.substr(0, 4), "cdef");
  file->close();
  file->close();
  EXPECT_EQ(dir_.readFile("NEW.BBS"), std::string("\0\0\0\0abcdef", 10));
}

TEST_F(PosixFileSystemTest, FindsOrdinaryFilesOnly) {
  dir_.writeFile("a.bbs", "");
  dir_.writeFile(".hidden.bbs", "");
  dir_.writeFile("other.txt", "");
  ASSERT_EQ(::mkfifo("pipe.bbs", 0666), 0);
  fs::create_directory("dir.bbs");
  fs::create_symlink("a.bbs", "link.bbs");
  fs::create_symlink("nowhere", "gone.bbs");
  std::vector<std::string> found = fs_->findOrdinaryFiles("*.BBS", 100);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"./a.bbs", "./link.bbs"}));
  EXPECT_EQ(fs_->findOrdinaryFiles("*.*", 1).size(), 1u);
  EXPECT_TRUE(fs_->findOrdinaryFiles("DIR.BBS\\*.*", 100).empty());
  EXPECT_EQ(faultOf([&] { (void)fs_->findOrdinaryFiles("NODIR\\*.*", 1); }), FileFault::kPathNotFound);
  EXPECT_EQ(faultOf([&] { (void)fs_->findOrdinaryFiles("C:*.*", 1); }), FileFault::kNoSuchDrive);
  EXPECT_EQ(faultOf([&] { (void)fs_->findOrdinaryFiles("", 1); }), FileFault::kNotFound);
}

TEST_F(PosixFileSystemTest, DeletesButNeverAReadOnlyFile) {
  dir_.writeFile("a.bbs", "");
  dir_.writeFile("ro.bbs", "");
  fs::permissions("ro.bbs", fs::perms::owner_read);
  fs_->deleteFound("./a.bbs");
  EXPECT_FALSE(dir_.exists("a.bbs"));
  EXPECT_EQ(faultOf([&] { fs_->deleteFound("./ro.bbs"); }), FileFault::kAccessDenied);
  EXPECT_TRUE(dir_.exists("ro.bbs"));
  EXPECT_EQ(faultOf([&] { fs_->deleteFound("./a.bbs"); }), FileFault::kNotFound);
}

TEST_F(PosixFileSystemTest, SameFileHoweverSpelled) {
  fs::create_directory("sub");
  dir_.writeFile("userlog.bbs", "");
  dir_.writeFile("other.bbs", "");
  fs::create_symlink("userlog.bbs", "alias.bbs");
  EXPECT_TRUE(fs_->sameFile("USERLOG.BBS", "./userlog.bbs"));
  EXPECT_TRUE(fs_->sameFile("SUB\\..\\USERLOG.BBS", (dir_.path() / "userlog.bbs").string()));
  EXPECT_TRUE(fs_->sameFile("ALIAS.BBS", "USERLOG.BBS"));
  EXPECT_FALSE(fs_->sameFile("USERLOG.BBS", "OTHER.BBS"));
  EXPECT_FALSE(fs_->sameFile("USERLOG.BBS", "MISSING.BBS"));
  EXPECT_FALSE(fs_->sameFile("USERLOG.BBS", "USERLOG.*"));
  EXPECT_FALSE(fs_->sameFile("C:USERLOG.BBS", "USERLOG.BBS"));
  EXPECT_FALSE(fs_->sameFile("", ""));
}

TEST(PosixFileSystemSignalTest, IgnoresFileSizeSignalWhileItLives) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &before), 0);
  ASSERT_NE(before.sa_handler, SIG_IGN);
  auto queryHandler = [] {
    struct sigaction now {};
    ::sigaction(SIGXFSZ, nullptr, &now);
    return now.sa_handler;
  };
  {
    const std::unique_ptr<FileSystem> outer = makePosixFileSystem();
    {
      const std::unique_ptr<FileSystem> inner = makePosixFileSystem();
      EXPECT_EQ(queryHandler(), SIG_IGN);
    }
    EXPECT_EQ(queryHandler(), SIG_IGN);
  }
  EXPECT_EQ(queryHandler(), before.sa_handler);
}

}  // namespace
}  // namespace dorvane::platform

#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/testing/file_system_contract.h"
#include "platform/testing/scratch_directory.h"

namespace dorvane::platform {
namespace {

namespace fs = std::filesystem;

// Runs the body and returns the fault of the FileSystemError it throws. A body that throws nothing
// fails the test here, so the kOther returned then cannot pass for an expected kOther. Exceptions
// of another type go through to the test framework.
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

// The host path of what the look-up finds.
std::optional<std::string> foundPath(FileSystem& host, const FileName& name) {
  std::optional<FoundEntry> found = host.findOrdinaryFile(name);
  if (!found) return std::nullopt;
  return std::move(found->hostPath);
}

// Needs a file opened for reading. The buffer is cut to the count readAt returned, so a short read
// shows as a shorter string and not as trailing zero bytes.
std::string readAll(OpenFile& file) {
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  const std::size_t n = file.readAt(0, std::as_writable_bytes(std::span(bytes)));
  bytes.resize(n);
  return bytes;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  // Must stay below dir_: members are built in order of declaration, and the host holds the
  // directory that is current when it is made. Built first, it would resolve the tests' relative
  // names somewhere else.
  std::unique_ptr<FileSystem> fs_ = makePosixFileSystem();
};

// A quota (EDQUOT) and a file-size limit (EFBIG) count as a full disk, just like ENOSPC. ELOOP and
// ENAMETOOLONG stand for the errors with no fault of their own, which end as kOther.
TEST(FaultFromErrnoTest, MapsHostErrorsOntoFaults) {
  constexpr struct {
    int error;
    FileFault fault;
  } kCases[] = {
      {ENOENT, FileFault::kNotFound},    {ENOTDIR, FileFault::kPathNotFound}, {EACCES, FileFault::kAccessDenied},
      {EPERM, FileFault::kAccessDenied}, {EISDIR, FileFault::kAccessDenied},  {EEXIST, FileFault::kAccessDenied},
      {ENXIO, FileFault::kAccessDenied}, {EROFS, FileFault::kWriteProtected}, {EMFILE, FileFault::kTooManyOpen},
      {ENFILE, FileFault::kTooManyOpen}, {ENOMEM, FileFault::kOutOfMemory},   {ENOSPC, FileFault::kDiskFull},
      {EDQUOT, FileFault::kDiskFull},    {EFBIG, FileFault::kDiskFull},       {EIO, FileFault::kDeviceFailure},
      {ELOOP, FileFault::kOther},        {ENAMETOOLONG, FileFault::kOther},
  };
  for (const auto& c : kCases) EXPECT_EQ(faultFromErrno(c.error), c.fault) << "errno " << c.error;
}

// The contract of every host, with this host's hidden files (names that
// begin with ".") and system files (anything neither a regular file nor a
// directory: a FIFO here).
INSTANTIATE_TEST_SUITE_P(, FileSystemContract,
                         ::testing::Values(HostUnderContract{
                             "Posix", [] { return makePosixFileSystem(); },
                             [](ScratchDirectory& dir, const std::string& stem) {
                               dir.writeFile("." + stem, "");
                               return "." + stem;
                             },
                             [](ScratchDirectory&, const std::string& stem) {
                               // EXPECT and not ASSERT, because ASSERT returns without a value and
                               // this lambda has to return a string.
                               EXPECT_EQ(::mkfifo(stem.c_str(), 0666), 0);
                               return stem;
                             },
                             [](const std::string& name) { fs::permissions(name, fs::perms::owner_read); }}),
                         hostName);

TEST_F(PosixFileSystemTest, MatchesEveryComponentWithoutRegardToCase) {
  fs::create_directories("Data/sub");
  dir_.writeFile("Data/sub/userlog.bbs", "inner");
  EXPECT_EQ(readAll(*fs_->openExisting({"DATA\\SUB\\USERLOG.BBS"}, Access::kReadOnly)), "inner");
  // In an absolute name only the part below the scratch directory is upper-cased here.
  EXPECT_EQ(readAll(*fs_->openExisting({(dir_.path() / "DATA/SUB/USERLOG.BBS").string()}, Access::kReadOnly)), "inner");
  // Both kinds of slash separate components, and "." and ".." may stand among them: this one goes
  // Data, sub, back to Data, sub again, then the file.
  EXPECT_EQ(readAll(*fs_->openExisting({"data/SUB/../sub/./userlog.BBS"}, Access::kReadOnly)), "inner");
}

TEST_F(PosixFileSystemTest, PrefersTheTypedSpellingThenTheShownOne) {
  dir_.writeFile("users.bbs", "lower");
  dir_.writeFile("USERS.BBS", "upper");
  dir_.writeFile("Users.bbs", "mixed");
  fs::create_directories("Sub/sub");
  dir_.writeFile("Sub/sub/x.bbs", "typed");
  fs::create_directories("SUB/SUB");
  dir_.writeFile("SUB/SUB/X.BBS", "shown");
  constexpr struct {
    const char* shown;
    const char* typed;
    const char* content;
  } kCases[] = {
      {"USERS.BBS", "", "upper"},
      {"Users.bbs", "", "mixed"},
      {"USERS.BBS", "users.bbs", "lower"},
      {"USERS.BBS", "Users.bbs", "mixed"},
      {"USERS.BBS", "uSERS.BBS", "upper"},  // no such spelling: the shown one
      {"SUB\\SUB\\X.BBS", "Sub\\sub\\x.bbs", "typed"},
      {"SUB\\SUB\\X.BBS", "", "shown"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("typed \"" + std::string(c.typed) + "\", shown \"" + std::string(c.shown) + "\"");
    EXPECT_EQ(readAll(*fs_->openExisting({c.shown, c.typed}, Access::kReadOnly)), c.content);
    const std::optional<std::string> found = foundPath(*fs_, {c.shown, c.typed});
    EXPECT_TRUE(found.has_value());
    if (found) {
      EXPECT_EQ(readAll(*fs_->openExisting({*found}, Access::kReadOnly)), c.content);
    }
  }
}

// A missing last component is kNotFound; a component before it that is missing or no directory is
// kPathNotFound. PLAIN does find "plain" by ignoring case, but nothing can lie below a regular
// file.
TEST_F(PosixFileSystemTest, TellsMissingFilesFromMissingPaths) {
  dir_.writeFile("plain", "x");
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"NONE.BBS"}, Access::kReadWrite); }), FileFault::kNotFound);
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"NODIR\\X.BBS"}, Access::kReadWrite); }), FileFault::kPathNotFound);
  // A file used as a directory in the middle of the name.
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"PLAIN\\X.BBS"}, Access::kReadWrite); }), FileFault::kPathNotFound);
  // Creation makes the file only, never the directories leading to it.
  EXPECT_EQ(faultOf([&] { (void)fs_->createNew("NODIR/X.BBS"); }), FileFault::kPathNotFound);
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"C:X.BBS"}, Access::kReadWrite); }), FileFault::kNoSuchDrive);
}

TEST_F(PosixFileSystemTest, OpensOnlyRegularFiles) {
  ASSERT_EQ(::mkfifo("pipe.bbs", 0666), 0);
  fs::create_directory("dir.bbs");
  for (const Access access : {Access::kReadWrite, Access::kWriteOnly, Access::kReadOnly}) {
    // The FIFO has no writer and no reader: neither blocks, both are refused.
    EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"PIPE.BBS"}, access); }), FileFault::kAccessDenied);
    // The read-only round matters most here: open(2) itself accepts a directory for reading, so
    // the refusal has to come from a check of the file kind.
    EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"DIR.BBS"}, access); }), FileFault::kAccessDenied);
    // A trailing separator changes nothing: the directory exists, so this is a refusal and not a
    // missing path.
    EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"DIR.BBS\\"}, access); }), FileFault::kAccessDenied);
  }
}

TEST_F(PosixFileSystemTest, OpensAReadOnlyFileOnlyForReading) {
  dir_.writeFile("ro.bbs", "kept");
  // Clears the owner write bit, the one that makes a file read-only for the system.
  fs::permissions("ro.bbs", fs::perms::owner_read | fs::perms::group_read);
  // Refused even to root, who the host would let write.
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"RO.BBS"}, Access::kReadWrite); }), FileFault::kAccessDenied);
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"RO.BBS"}, Access::kWriteOnly); }), FileFault::kAccessDenied);
  const std::unique_ptr<OpenFile> file = fs_->openExisting({"RO.BBS"}, Access::kReadOnly);
  EXPECT_EQ(readAll(*file), "kept");
  const std::byte b{0x41};
  // The open succeeded, so the transfer itself must refuse. The host's own error for writing to a
  // read-only descriptor is EBADF, yet the caller is to see kAccessDenied.
  EXPECT_EQ(faultOf([&] { (void)file->writeAt(0, std::span(&b, 1)); }), FileFault::kAccessDenied);
}

// Each transfer is refused unless the open allowed it, and every transfer
// after the file is closed, whatever the open allowed.
TEST_F(PosixFileSystemTest, TransfersOnlyWhatTheOpenAllowsWhileOpen) {
  dir_.writeFile("rw.bbs", "data");
  constexpr struct {
    Access access;
    bool reads;
    bool writes;
  } kCases[] = {
      {Access::kReadWrite, true, true},
      {Access::kWriteOnly, false, true},
      {Access::kReadOnly, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.access));
    const std::unique_ptr<OpenFile> file = fs_->openExisting({"RW.BBS"}, c.access);
    // The file's own bytes, so that whatever is written leaves it as it was.
    std::array<std::byte, 4> buffer{std::byte{'d'}, std::byte{'a'}, std::byte{'t'}, std::byte{'a'}};
    // Both lambdas drop the count, so that faultOf can run the same calls before and after
    // close().
    const auto read = [&] { (void)file->readAt(0, std::span(buffer)); };
    const auto write = [&] { (void)file->writeAt(0, std::span<const std::byte>(buffer)); };
    if (c.reads) {
      EXPECT_EQ(file->readAt(0, std::span(buffer)), 4u);
    } else {
      EXPECT_EQ(faultOf(read), FileFault::kAccessDenied);
    }
    if (c.writes) {
      EXPECT_EQ(file->writeAt(0, std::span<const std::byte>(buffer)), 4u);
    } else {
      EXPECT_EQ(faultOf(write), FileFault::kAccessDenied);
    }
    file->close();
    EXPECT_EQ(faultOf(read), FileFault::kAccessDenied);
    EXPECT_EQ(faultOf(write), FileFault::kAccessDenied);
  }
  EXPECT_EQ(dir_.readFile("rw.bbs"), "data");
}

TEST_F(PosixFileSystemTest, CreatesOnlyWhereNoEntryOfThatNameExists) {
  dir_.writeFile("victim", "keep");
  dir_.writeFile("USERLOG.BBS", "old");
  ASSERT_EQ(::mkfifo("PIPE.BBS", 0666), 0);
  fs::create_directory("DIR.BBS");
  fs::create_symlink("victim", "LINK.BBS");
  fs::create_symlink("nowhere.bbs", "GONE.BBS");
  // Whatever is there under that spelling refuses the creation; a link is
  // never followed, so nothing is made or written where it points.
  for (const char* name : {"USERLOG.BBS", "PIPE.BBS", "DIR.BBS", "LINK.BBS", "GONE.BBS"}) {
    EXPECT_EQ(faultOf([&] { (void)fs_->createNew(name); }), FileFault::kAccessDenied) << name;
  }
  // A creation that truncated what it met would leave USERLOG.BBS empty, and one that followed
  // LINK.BBS would have emptied victim.
  EXPECT_EQ(dir_.readFile("USERLOG.BBS"), "old");
  EXPECT_EQ(dir_.readFile("victim"), "keep");
  EXPECT_FALSE(dir_.exists("nowhere.bbs"));
  // Nor is it opened: it is in the way, not missing.
  EXPECT_EQ(faultOf([&] { (void)fs_->openExisting({"GONE.BBS"}, Access::kReadWrite); }), FileFault::kAccessDenied);

  // Only the exact spelling counts: a case variant is another file.
  dir_.writeFile("out.bbs", "variant");
  (void)fs_->createNew("OUT.BBS");
  EXPECT_EQ(dir_.readFile("out.bbs"), "variant");
  EXPECT_TRUE(dir_.exists("OUT.BBS"));
}

TEST_F(PosixFileSystemTest, ACreatedFileIsLockedAgainstDeletionUntilClosed) {
  const std::unique_ptr<OpenFile> file = fs_->createNew("USERLOG.BBS");
  const std::optional<std::string> found = foundPath(*fs_, {"USERLOG.BBS"});
  ASSERT_TRUE(found.has_value());
  // Another run of the program, with its own host file system.
  const std::unique_ptr<FileSystem> other = makePosixFileSystem();
  EXPECT_EQ(faultOf([&] { other->deleteFound(*found); }), FileFault::kWriteProtected);
  EXPECT_TRUE(dir_.exists("USERLOG.BBS"));
  file->close();
  other->deleteFound(*found);
  EXPECT_FALSE(dir_.exists("USERLOG.BBS"));
}

// What flock answers decides between a lock held by another run (refused),
// a file system without locks (the file is used unlocked), and any other
// failure (reported as its fault).
TEST_F(PosixFileSystemTest, ALockThatCannotBeHadIsToldApartFromOneHeldByAnotherRun) {
  constexpr struct {
    const char* what;
    int error;
    bool goesOn;      // creation and deletion succeed without a lock
    FileFault fault;  // else both fail with this
  } kCases[] = {
      {"NFS without a lock service", ENOLCK, true, FileFault::kOther},
      {"locks not supported", EOPNOTSUPP, true, FileFault::kOther},
      {"no lock call at all", ENOSYS, true, FileFault::kOther},
      {"no locks on this kind of file", EINVAL, true, FileFault::kOther},
      {"record locks that want a writable descriptor", EBADF, true, FileFault::kOther},
      {"held by another run", EWOULDBLOCK, false, FileFault::kWriteProtected},
      {"an I/O error", EIO, false, FileFault::kDeviceFailure},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch;
    PosixSeams seams;
    seams.lock = [error = c.error](int, int) {
      errno = error;
      return -1;
    };
    const std::unique_ptr<FileSystem> host = makePosixFileSystem(std::move(seams));
    scratch.writeFile("OLD.BBS", "old");
    if (c.goesOn) {
      host->deleteFound("./OLD.BBS");
      EXPECT_FALSE(scratch.exists("OLD.BBS"));
      const std::unique_ptr<OpenFile> file = host->createNew("NEW.BBS");
      const std::string bytes = "new";
      EXPECT_EQ(file->writeAt(0, std::as_bytes(std::span(bytes))), 3u);
      file->close();
      EXPECT_EQ(scratch.readFile("NEW.BBS"), "new");
    } else {
      EXPECT_EQ(faultOf([&] { host->deleteFound("./OLD.BBS"); }), c.fault);
      EXPECT_EQ(scratch.readFile("OLD.BBS"), "old");
      EXPECT_EQ(faultOf([&] { (void)host->createNew("NEW.BBS"); }), c.fault);
    }
  }
}

// Another run deleted the old file between this deletion's open and its
// lock, and put its own output in its place: the name no longer
// leads to the locked file, and nothing is deleted.
TEST_F(PosixFileSystemTest, ADeletionRemovesOnlyTheFileItLocked) {
  constexpr struct {
    const char* what;
    DeletionStage stage;
    bool link;  // the old output's name is a symbolic link to "target"
  } kCases[] = {
      {"replaced before the first check", DeletionStage::kLocked, false},
      {"replaced between the checks", DeletionStage::kChecked, false},
      {"a link replaced before the first check", DeletionStage::kLocked, true},
      {"a link replaced between the checks", DeletionStage::kChecked, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch;
    if (c.link) {
      scratch.writeFile("target", "old");
      fs::create_symlink("target", "USERLOG.BBS");
    } else {
      scratch.writeFile("USERLOG.BBS", "old");
    }
    std::unique_ptr<OpenFile> theirs;
    std::unique_ptr<FileSystem> other = makePosixFileSystem();
    PosixSeams seams;
    seams.duringDeletion = [&, stage = c.stage](DeletionStage now) {
      if (now != stage) return;
      // The other run's deletion went through before this one's lock.
      fs::remove("USERLOG.BBS");
      theirs = other->createNew("USERLOG.BBS");
      const std::string bytes = "theirs";
      EXPECT_EQ(theirs->writeAt(0, std::as_bytes(std::span(bytes))), 6u);
    };
    const std::unique_ptr<FileSystem> host = makePosixFileSystem(std::move(seams));
    EXPECT_EQ(faultOf([&] { host->deleteFound("./USERLOG.BBS"); }), FileFault::kWriteProtected);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(scratch.readFile("USERLOG.BBS"), "theirs");
  }
}

// A link is deleted under the lock of the file it leads to, and only while
// the name is still that link.
TEST_F(PosixFileSystemTest, ALinkIsDeletedUnderTheLockOfTheFileItLeadsTo) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;  // once the target is locked
    bool deleted;
  };
  const Case cases[] = {
      {"nothing happens", nullptr, true},
      {"another link to the same file in its place",
       [] {
         fs::remove("USERLOG.BBS");
         fs::create_symlink("./target", "USERLOG.BBS");
       },
       false},
      {"the same link, now to another file",
       [] {
         fs::remove("USERLOG.BBS");
         fs::create_symlink("elsewhere", "USERLOG.BBS");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch;
    scratch.writeFile("target", "kept");
    scratch.writeFile("elsewhere", "");
    fs::create_symlink("target", "USERLOG.BBS");
    PosixSeams seams;
    seams.duringDeletion = [&](DeletionStage now) {
      if (now == DeletionStage::kLocked && c.meanwhile) c.meanwhile();
    };
    const std::unique_ptr<FileSystem> host = makePosixFileSystem(std::move(seams));
    if (c.deleted) {
      host->deleteFound("./USERLOG.BBS");
      EXPECT_FALSE(fs::exists(fs::symlink_status("USERLOG.BBS")));
    } else {
      EXPECT_EQ(faultOf([&] { host->deleteFound("./USERLOG.BBS"); }), FileFault::kWriteProtected);
      EXPECT_TRUE(fs::is_symlink("USERLOG.BBS"));
    }
    EXPECT_EQ(scratch.readFile("target"), "kept");
  }

  // The file a link leads to is another run's output: locked, so refused.
  ScratchDirectory scratch;
  const std::unique_ptr<FileSystem> other = makePosixFileSystem();
  const std::unique_ptr<OpenFile> theirs = other->createNew("THEIRS.BBS");
  fs::create_symlink("THEIRS.BBS", "USERLOG.BBS");
  const std::unique_ptr<FileSystem> mine = makePosixFileSystem();
  EXPECT_EQ(faultOf([&] { mine->deleteFound("./USERLOG.BBS"); }), FileFault::kWriteProtected);
  EXPECT_TRUE(fs::is_symlink("USERLOG.BBS"));
}

// A file system that emulates flock with record locks (NFS) refuses an
// exclusive lock on a descriptor open for reading only (EBADF): the file to
// be deleted is opened for writing too, so the lock is taken; where it can
// only be read, the refusal counts as no lock at all.
TEST_F(PosixFileSystemTest, ALockThatWantsAWritableDescriptorIsTakenOrCountsAsNone) {
  for (const bool readOnlyTarget : {false, true}) {
    SCOPED_TRACE(readOnlyTarget ? "a link to a read-only file" : "a regular file");
    ScratchDirectory scratch;
    int locksTaken = 0;
    PosixSeams seams;
    seams.lock = [&](int fd, int operation) {
      if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
      }
      const int result = ::flock(fd, operation);
      if (result == 0) ++locksTaken;
      return result;
    };
    const std::unique_ptr<FileSystem> host = makePosixFileSystem(std::move(seams));
    if (readOnlyTarget) {
      scratch.writeFile("target", "kept");
      fs::permissions("target", fs::perms::owner_read);
      fs::create_symlink("target", "USERLOG.BBS");
    } else {
      scratch.writeFile("USERLOG.BBS", "old");
    }
    host->deleteFound("./USERLOG.BBS");
    // Root opens a read-only file for writing all the same.
    const bool writable = !readOnlyTarget || ::geteuid() == 0;
    EXPECT_EQ(locksTaken, writable ? 1 : 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status("USERLOG.BBS")));
    if (readOnlyTarget) {
      EXPECT_EQ(scratch.readFile("target"), "kept");
    }
  }
}

// A created file knows whether its name still leads to it.
TEST_F(PosixFileSystemTest, ACreatedFileTellsWhenItsNameWasTakenFromIt) {
  const std::unique_ptr<OpenFile> file = fs_->createNew("NEW.BBS");
  file->checkStillNamed();
  fs::rename("NEW.BBS", "MOVED.BBS");
  EXPECT_EQ(faultOf([&] { file->checkStillNamed(); }), FileFault::kNotFound);
  dir_.writeFile("NEW.BBS", "another");
  EXPECT_EQ(faultOf([&] { file->checkStillNamed(); }), FileFault::kWriteProtected);
  fs::rename("MOVED.BBS", "NEW.BBS");
  file->checkStillNamed();
}

TEST_F(PosixFileSystemTest, CreatedFileTakesTransfersAtOffsets) {
  const std::unique_ptr<OpenFile> file = fs_->createNew("NEW.BBS");
  EXPECT_TRUE(dir_.exists("NEW.BBS"));
  EXPECT_EQ(file->size(), 0u);
  const std::string bytes = "abcdef";
  // Six bytes at offset 4 of an empty file make the size 4 + 6 = 10, and the gap in front reads as
  // zeros.
  EXPECT_EQ(file->writeAt(4, std::as_bytes(std::span(bytes))), 6u);
  EXPECT_EQ(file->size(), 10u);
  // Room for eight bytes, more than are left: "a" lies at offset 4, so offset 6 is "c", and 10 - 6
  // = 4 bytes arrive.
  std::string back(8, 'x');
  // Past the end only what is there arrives.
  EXPECT_EQ(file->readAt(6, std::as_writable_bytes(std::span(back))), 4u);
  EXPECT_EQ(back.substr(0, 4), "cdef");
  file->close();
  // Closing twice must do no harm.
  file->close();
  // The length is given because the text begins with zero bytes; without it the string would end
  // before the first one.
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
  constexpr struct {
    const char* name;
    const char* found;  // nullptr: nothing
  } kCases[] = {
      {"A.BBS", "./a.bbs"},     {"LINK.BBS", "./link.bbs"}, {"OTHER.TXT", "./other.txt"}, {"*.TXT", "./other.txt"},
      {".HIDDEN.BBS", nullptr}, {"PIPE.BBS", nullptr},      {"DIR.BBS", nullptr},         {"GONE.BBS", nullptr},
      {"NONE.BBS", nullptr},    {"DIR.BBS\\*.*", nullptr},  {"*.NONE", nullptr},
  };
  for (const auto& c : kCases) {
    const std::optional<std::string> found = foundPath(*fs_, {c.name});
    EXPECT_EQ(found.value_or("(none)"), c.found != nullptr ? c.found : "(none)") << c.name;
  }
  const std::optional<std::string> any = foundPath(*fs_, {"*.BBS"});
  EXPECT_TRUE(any == "./a.bbs" || any == "./link.bbs") << any.value_or("(none)");
  EXPECT_EQ(faultOf([&] { (void)fs_->findOrdinaryFile({"NODIR\\*.*"}); }), FileFault::kPathNotFound);
  EXPECT_EQ(faultOf([&] { (void)fs_->findOrdinaryFile({"C:*.*"}); }), FileFault::kNoSuchDrive);
  EXPECT_EQ(faultOf([&] { (void)fs_->findOrdinaryFile({""}); }), FileFault::kNotFound);
}

TEST_F(PosixFileSystemTest, DeletesExactlyTheEntryFoundButNeverAReadOnlyFile) {
  dir_.writeFile("a.bbs", "");
  dir_.writeFile("A.BBS", "");
  dir_.writeFile("ro.bbs", "");
  dir_.writeFile("target.bbs", "kept");
  fs::permissions("ro.bbs", fs::perms::owner_read);
  fs::create_symlink("target.bbs", "link.bbs");
  fs_->deleteFound("./a.bbs");
  EXPECT_FALSE(dir_.exists("a.bbs"));
  EXPECT_TRUE(dir_.exists("A.BBS")) << "a case variant is another entry";
  EXPECT_EQ(faultOf([&] { fs_->deleteFound("./ro.bbs"); }), FileFault::kAccessDenied);
  EXPECT_TRUE(dir_.exists("ro.bbs"));
  // A.BBS is still there, so this also shows that a deletion does not fall back to a case variant.
  EXPECT_EQ(faultOf([&] { fs_->deleteFound("./a.bbs"); }), FileFault::kNotFound);
  fs_->deleteFound("./link.bbs");
  EXPECT_FALSE(dir_.exists("link.bbs"));
  EXPECT_EQ(dir_.readFile("target.bbs"), "kept") << "a link goes as a link";
}

TEST_F(PosixFileSystemTest, SameFileHoweverSpelled) {
  fs::create_directory("sub");
  dir_.writeFile("userlog.bbs", "");
  dir_.writeFile("other.bbs", "");
  fs::create_symlink("userlog.bbs", "alias.bbs");
  // The second argument of sameFile is a name as findOrdinaryFile returns it; the first is matched
  // like any name of the system.
  const std::string found = "./userlog.bbs";
  EXPECT_TRUE(fs_->sameFile({"USERLOG.BBS"}, found));
  EXPECT_TRUE(fs_->sameFile({"SUB\\..\\USERLOG.BBS"}, found));
  EXPECT_TRUE(fs_->sameFile({(dir_.path() / "USERLOG.BBS").string()}, found));
  // Links are followed here: the alias and its target are one file.
  EXPECT_TRUE(fs_->sameFile({"ALIAS.BBS"}, found));
  EXPECT_FALSE(fs_->sameFile({"OTHER.BBS"}, found));
  // From here on the names lead to no single file: missing, a pattern (though it would match
  // userlog.bbs), on a drive, or empty. The answer is a plain false, not a fault.
  EXPECT_FALSE(fs_->sameFile({"MISSING.BBS"}, found));
  EXPECT_FALSE(fs_->sameFile({"USERLOG.*"}, found));
  EXPECT_FALSE(fs_->sameFile({"C:USERLOG.BBS"}, found));
  EXPECT_FALSE(fs_->sameFile({""}, found));
  EXPECT_FALSE(fs_->sameFile({"USERLOG.BBS"}, "./missing.bbs"));
}

// The checks of an unlistable directory, in a child process that runs as
// a plain user when the tests run as root (root lists every directory).
// Exits with the number of the first check that failed.
void lookUpInAnUnlistableDirectory(const fs::path& dir) {
  if (::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) ::_exit(20);
    }
    if (::chown(dir.c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(21);
  }
  if (::chmod("locked", 0300) != 0) ::_exit(22);
  const std::unique_ptr<FileSystem> host = makePosixFileSystem();
  if (::opendir("locked") != nullptr) ::_exit(23);  // the directory really cannot be listed
  if (foundPath(*host, {"LOCKED\\USERLOG.BBS"}) != "./locked/USERLOG.BBS") ::_exit(1);
  if (foundPath(*host, {"LOCKED\\USERLOG.BBS", "locked\\userlog.bbs"}) != "./locked/USERLOG.BBS") ::_exit(2);
  // Without a listing there is no match without regard to case.
  if (host->findOrdinaryFile({"LOCKED\\LOWER.BBS"}).has_value()) ::_exit(3);
  if (foundPath(*host, {"LOCKED\\LOWER.BBS", "locked\\lower.bbs"}) != "./locked/lower.bbs") ::_exit(4);
  try {
    (void)host->createNew("LOCKED\\NEW.BBS");
  } catch (const FileSystemError&) {
    ::_exit(5);
  }
  if (::access("locked/NEW.BBS", F_OK) != 0) ::_exit(6);
  ::_exit(0);
}

TEST_F(PosixFileSystemTest, ADirectoryThatCannotBeListedStillShowsItsExactNames) {
  fs::create_directory("locked");
  dir_.writeFile("locked/USERLOG.BBS", "old");
  dir_.writeFile("locked/lower.bbs", "x");
  EXPECT_EXIT(lookUpInAnUnlistableDirectory(dir_.path()), ::testing::ExitedWithCode(0), "");
  // Gives the parent back the right to list the directory, which the child's chmod took away on
  // disk.
  fs::permissions("locked", fs::perms::owner_all);
}

// Not a PosixFileSystemTest: the fixture's own host would already have SIGXFSZ ignored before the
// first query.
TEST(PosixFileSystemSignalTest, IgnoresFileSizeSignalWhileItLives) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &before), 0);
  // If the signal were ignored from the start, the checks below could not tell a working host from
  // one that does nothing.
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
    // The inner host is gone but the outer one lives, so the signal must stay ignored; only the
    // last one destroyed restores it.
    EXPECT_EQ(queryHandler(), SIG_IGN);
  }
  EXPECT_EQ(queryHandler(), before.sa_handler);
}

}  // namespace
}  // namespace dorvane::platform

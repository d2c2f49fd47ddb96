// The Windows host's files under the record-file layer, on real files in a
// scratch directory: ordinary files by attribute, read-only files, drives,
// the output's share mode as the lock between runs, and the host's errors
// as the layer's codes.
#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/testing/fault_file_system.h"
#include "platform/testing/file_system_contract.h"
#include "platform/testing/scratch_directory.h"
#include "platform/windows/win32_error.h"
#include "runtypes/run_error_test_support.h"
#include "userlog/record_file.h"

namespace dorvane::platform {
namespace {

using userlog::kRecordSize;
using userlog::RecordFile;
using userlog::RecordFiles;

std::string recordBytes(char fill) { return std::string(kRecordSize, fill); }

void setAttributes(const std::string& name, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesA(name.c_str(), attributes)) << name;
}

class WindowsFiles : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  std::unique_ptr<FileSystem> host_ = makeWindowsFileSystem();
  RecordFiles files_{*host_};
};

// The contract of every host, with this host's hidden and system files:
// those of that attribute.
INSTANTIATE_TEST_SUITE_P(, FileSystemContract,
                         ::testing::Values(HostUnderContract{
                             "Windows", [] { return makeWindowsFileSystem(); },
                             [](ScratchDirectory& dir, const std::string& stem) {
                               dir.writeFile(stem, "");
                               setAttributes(stem, FILE_ATTRIBUTE_HIDDEN);
                               return stem;
                             },
                             [](ScratchDirectory& dir, const std::string& stem) {
                               dir.writeFile(stem, "");
                               setAttributes(stem, FILE_ATTRIBUTE_SYSTEM);
                               return stem;
                             },
                             [](const std::string& name) { setAttributes(name, FILE_ATTRIBUTE_READONLY); }}),
                         hostName);

TEST_F(WindowsFiles, AnArchivedFileIsAnOrdinaryOne) {
  dir_.writeFile("ARCHIVE.LOG", "");
  setAttributes("ARCHIVE.LOG", FILE_ATTRIBUTE_ARCHIVE);
  for (const char* name : {"ARCHIVE.LOG", "*.LOG"}) EXPECT_TRUE(files_.ordinaryFileExists(name)) << name;
}

TEST_F(WindowsFiles, APatternFindsTheFirstOrdinaryFileItFits) {
  dir_.writeFile("A.BBS", "");
  dir_.writeFile("B.BBS", "");
  setAttributes("A.BBS", FILE_ATTRIBUTE_HIDDEN);
  const std::optional<FoundEntry> found = host_->findOrdinaryFile(FileName("*.BBS"));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->hostPath, "B.BBS");
  EXPECT_FALSE(host_->findOrdinaryFile(FileName("*.LOG")).has_value());
}

TEST_F(WindowsFiles, TheLookUpFailsWhereTheSearchItselfCannotBeMade) {
  const struct {
    const char* name;
    FileFault fault;
  } kCases[] = {{"NODIR\\USERS.BBS", FileFault::kPathNotFound},
                {"Q:USERS.BBS", FileFault::kNoSuchDrive},
                {"Q:\\*.*", FileFault::kNoSuchDrive},
                {"", FileFault::kNotFound}};
  for (const auto& c : kCases) {
    try {
      (void)host_->findOrdinaryFile(FileName(c.name));
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const FileSystemError& e) {
      EXPECT_EQ(e.fault(), c.fault) << c.name;
    }
  }
}

TEST_F(WindowsFiles, AReadOnlyFileOpensForReadingAndRefusesWritingAndDeletion) {
  dir_.writeFile("RO.BBS", recordBytes('r'));
  setAttributes("RO.BBS", FILE_ATTRIBUTE_READONLY);
  RecordFile& file = files_.openRecordFile("RO.BBS");
  EXPECT_EQ(file.access(), Access::kReadOnly);
  files_.readRecord(file, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.buffer().data()), kRecordSize), recordBytes('r'));
  EXPECT_EQ(raisedCode([&] { files_.writeNextRecord(file); }), 75);
  files_.closeAllFiles();
  const std::optional<userlog::FoundFile> found = files_.findOrdinaryFile("RO.BBS");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(raisedCode([&] { files_.deleteFile(*found); }), 75);
  EXPECT_EQ(dir_.readFile("RO.BBS"), recordBytes('r'));
}

TEST_F(WindowsFiles, RecordsGoToTheirOffsetsAndReadPastTheEndAsNothing) {
  RecordFile& out = files_.createRecordFile("USERLOG.BBS");
  for (const char fill : {'a', 'b', 'c'}) {
    userlog::assignIntoRecord(out.buffer(), recordBytes(fill));
    files_.writeNextRecord(out);
  }
  EXPECT_EQ(files_.fileSizeBytes(out), 3 * kRecordSize);
  files_.closeAllFiles();
  EXPECT_EQ(dir_.readFile("USERLOG.BBS"), recordBytes('a') + recordBytes('b') + recordBytes('c'));

  dir_.writeFile("SHORT.BBS", std::string(700, 's'));
  RecordFile& in = files_.openRecordFile("short.bbs");
  files_.readRecord(in, 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.buffer().data()), kRecordSize),
            std::string(188, 's') + std::string(324, '\0'));
  files_.readRecord(in, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.buffer().data()), kRecordSize), std::string(512, '\0'));
}

// What may happen to an input between its look-up and its pass's open, with
// the run's output created in between as in a run: the pass opens the entry
// found only while it is the file found, never the output, and creates
// nothing.
TEST_F(WindowsFiles, AnInputChangedSinceItsLookUpIsNeverOpenedInItsPlace) {
  struct Case {
    const char* what;
    std::function<void()> beforeOpen;
    int code;  // 0: it opens and reads the input
    bool nameGone = false;
  };
  const Case cases[] = {
      {"untouched", nullptr, 0},
      {"deleted", [] { std::filesystem::remove("IN.BBS"); }, 53, true},
      {"replaced by another file",
       [] { ASSERT_TRUE(::MoveFileExA("OTHER.BBS", "IN.BBS", MOVEFILE_REPLACE_EXISTING)); }, 53},
      {"now a hard link to the output",
       [] {
         std::filesystem::remove("IN.BBS");
         ASSERT_TRUE(::CreateHardLinkA("IN.BBS", "USERLOG.BBS", nullptr));
       },
       70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDirectory scratch;
    scratch.writeFile("IN.BBS", recordBytes('i'));
    scratch.writeFile("OTHER.BBS", recordBytes('o'));
    const std::unique_ptr<FileSystem> host = makeWindowsFileSystem();
    FaultFileSystem faults(*host);
    RecordFiles files(faults);
    ASSERT_TRUE(files.findInput("in.bbs"));
    RecordFile& output = files.createRecordFile("USERLOG.BBS");
    if (c.beforeOpen) faults.beforeCall(FileOperation::kOpenFound, c.beforeOpen);
    if (c.code != 0) {
      EXPECT_EQ(raisedCode([&] { (void)files.openRecordFile("in.bbs"); }), c.code);
      if (c.nameGone) {
        EXPECT_FALSE(scratch.exists("IN.BBS")) << "nothing created";
      }
    } else {
      RecordFile& input = files.openRecordFile("in.bbs");
      files.readRecord(input, 1);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(input.buffer().data()), kRecordSize), recordBytes('i'));
    }
    // The output's name still leads to it.
    files.checkStillNamed(output);
    files.closeAllFiles();
  }
}

// Another run's output is open with a share mode that lets others read it
// only: neither its deletion nor a write gets through, and both are the
// sharing violation of code 70. Once it is closed, Y may delete it.
TEST_F(WindowsFiles, AnOutputInUseCannotBeDeletedOrWrittenByAnotherRun) {
  const std::unique_ptr<FileSystem> otherRun = makeWindowsFileSystem();
  RecordFiles other(*otherRun);
  RecordFile& theirs = other.createRecordFile("USERLOG.BBS");
  userlog::assignIntoRecord(theirs.buffer(), recordBytes('t'));
  other.writeNextRecord(theirs);

  const std::optional<userlog::FoundFile> found = files_.findOrdinaryFile("USERLOG.BBS");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(raisedCode([&] { files_.deleteFile(*found); }), 70);
  try {
    (void)host_->openExisting(FileName("USERLOG.BBS"), Access::kReadWrite);
    ADD_FAILURE() << "opened for writing";
  } catch (const FileSystemError& e) {
    EXPECT_EQ(e.fault(), FileFault::kWriteProtected);
  }
  // Reading it stays possible: the input-is-the-output check needs that.
  EXPECT_TRUE(files_.namesFoundFile("USERLOG.BBS", "", *found));
  EXPECT_EQ(raisedCode([&] { (void)files_.createRecordFile("USERLOG.BBS"); }), 75);

  other.closeAllFiles();
  files_.deleteFile(*found);
  EXPECT_FALSE(dir_.exists("USERLOG.BBS"));
}

// Y deletes the old output while another program still has it open: its
// name stays pending deletion until that handle is closed, and the creation
// that follows waits for it a short while instead of failing.
TEST_F(WindowsFiles, TheOutputIsCreatedOnceANamePendingDeletionIsGone) {
  dir_.writeFile("USERLOG.BBS", "old");
  const HANDLE reader =
      ::CreateFileA("USERLOG.BBS", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const std::optional<userlog::FoundFile> found = files_.findOrdinaryFile("USERLOG.BBS");
  ASSERT_TRUE(found.has_value());
  files_.deleteFile(*found);
  std::thread closer([reader] {
    ::Sleep(100);
    ::CloseHandle(reader);
  });
  RecordFile& out = files_.createRecordFile("USERLOG.BBS");
  closer.join();
  userlog::assignIntoRecord(out.buffer(), recordBytes('n'));
  files_.writeNextRecord(out);
  files_.closeAllFiles();
  EXPECT_EQ(dir_.readFile("USERLOG.BBS"), recordBytes('n'));
}

// A USERLOG.BBS that is a symbolic link: Y removes the link itself or
// refuses (75), and what it leads to stays.
TEST_F(WindowsFiles, YesNeverDeletesWhatALinkLeadsTo) {
  std::filesystem::create_directory("ELSE");
  dir_.writeFile("ELSE\\PRECIOUS.DAT", "precious");
  // Wine makes no links of its own (its view of a Unix link is tried by the
  // whole-program tests); Windows needs the right to make one.
  // (wine 8 reports success and makes nothing).
  if (!::CreateSymbolicLinkA("USERLOG.BBS", "ELSE\\PRECIOUS.DAT", 0) || !dir_.exists("USERLOG.BBS")) {
    GTEST_SKIP() << "no symbolic links here";
  }
  const std::optional<userlog::FoundFile> found = files_.findOrdinaryFile("USERLOG.BBS");
  ASSERT_TRUE(found.has_value());
  try {
    files_.deleteFile(*found);
    EXPECT_FALSE(dir_.exists("USERLOG.BBS"));
  } catch (const RunError& e) {
    EXPECT_EQ(e.code(), 75);
  }
  EXPECT_EQ(dir_.readFile("ELSE\\PRECIOUS.DAT"), "precious");
}

TEST_F(WindowsFiles, TheOutputIsCreatedNewOnlyAndNeverThroughADirectory) {
  dir_.writeFile("USERLOG.BBS", "old");
  std::filesystem::create_directory("DIR.BBS");
  EXPECT_EQ(raisedCode([&] { (void)files_.createRecordFile("USERLOG.BBS"); }), 75);
  EXPECT_EQ(raisedCode([&] { (void)files_.createRecordFile("DIR.BBS"); }), 75);
  EXPECT_EQ(dir_.readFile("USERLOG.BBS"), "old");
}

TEST_F(WindowsFiles, NamesOfMissingDirectoriesAndDrivesFailWithTheirCodes) {
  EXPECT_EQ(raisedCode([&] { (void)files_.openRecordFile("NODIR\\USERS.BBS"); }), 76);
  EXPECT_EQ(raisedCode([&] { (void)files_.openRecordFile("Q:USERS.BBS"); }), 68);
  EXPECT_EQ(raisedCode([&] { (void)files_.openRecordFile("Q:\\USERS.BBS"); }), 68);
}

TEST_F(WindowsFiles, TheSameFileIsSeenUnderEverySpelling) {
  dir_.writeFile("USERLOG.BBS", "");
  dir_.writeFile("OTHER.BBS", "");
  const std::optional<userlog::FoundFile> found = files_.findOrdinaryFile("USERLOG.BBS");
  ASSERT_TRUE(found.has_value());
  for (const char* name : {"USERLOG.BBS", "userlog.bbs", ".\\UserLog.Bbs"}) {
    EXPECT_TRUE(files_.namesFoundFile(name, "", *found)) << name;
  }
  for (const char* name : {"OTHER.BBS", "NONE.BBS", "USERLOG.*"}) {
    EXPECT_FALSE(files_.namesFoundFile(name, "", *found)) << name;
  }
}

// Each error that GetLastError can give, as the fault it is, reaches the
// run as its code: through the fault double, at a real read.
TEST_F(WindowsFiles, HostErrorsBecomeTheCodesOfTheRecordLayer) {
  const struct {
    DWORD error;
    int code;
  } kCases[] = {
      {ERROR_DISK_FULL, 61},
      {ERROR_HANDLE_DISK_FULL, 61},
      {ERROR_SHARING_VIOLATION, 70},
      {ERROR_LOCK_VIOLATION, 70},
      {ERROR_WRITE_PROTECT, 70},
      {ERROR_ACCESS_DENIED, 75},
      {ERROR_PATH_NOT_FOUND, 76},
      {ERROR_INVALID_DRIVE, 68},
      {ERROR_NOT_READY, 71},
      {ERROR_CRC, 72},
      {ERROR_SEEK, 72},
      {ERROR_SECTOR_NOT_FOUND, 72},
      {ERROR_READ_FAULT, 72},
      {ERROR_WRITE_FAULT, 72},
      {ERROR_TOO_MANY_OPEN_FILES, 67},
      {ERROR_NOT_ENOUGH_MEMORY, 7},
      {ERROR_OUTOFMEMORY, 7},
      {ERROR_GEN_FAILURE, 57},
      {ERROR_INVALID_FUNCTION, 51},
      {ERROR_BAD_NETPATH, 51},
      {ERROR_INVALID_PARAMETER, 51},
  };
  dir_.writeFile("USERS.BBS", recordBytes('u'));
  for (const auto& c : kCases) {
    FaultFileSystem faults(*host_);
    RecordFiles files(faults);
    RecordFile& file = files.openRecordFile("USERS.BBS");
    faults.failCall(FileOperation::kReadAt, 1, faultFromWin32Error(c.error));
    EXPECT_EQ(raisedCode([&] { files.readRecord(file, 1); }), c.code) << "Win32 error " << c.error;
  }
}

}  // namespace
}  // namespace dorvane::platform

/*
 * Exercises the record-file layer against the real POSIX host in a scratch directory, and through
 * a fault-injecting wrapper for failures that are hard to bring about for real. The tests act
 * through RecordFiles, then compare what the RecordFile reports with bytes and entries read back
 * from the directory by other means. Failures are compared by code number. Order matters within a
 * test: a read or a write sets the current record, and the next write goes to the record after it.
 * The later tests change the directory between a look-up and the open or deletion that relies on
 * it.
 */
#include "userlog/record_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "platform/testing/allocation_faults.h"
#include "platform/testing/fault_file_system.h"
#include "platform/testing/scratch_directory.h"
#include "runtypes/memory_check.h"
#include "runtypes/run_error_test_support.h"

namespace dorvane::userlog {
namespace {

namespace fs = std::filesystem;
using platform::Access;
using platform::FaultFileSystem;
using platform::FileFault;
using platform::FileOperation;

// 512 bytes: the record's number-like tag, then `fill`.
std::string recordBytes(char fill) { return std::string(kRecordSize, fill); }

// Copies the whole buffer out, so the result survives later reads into it. The explicit length
// keeps NUL bytes, at which a plain C string would end.
std::string bufferBytes(const RecordFile& file) {
  return {reinterpret_cast<const char*>(file.buffer().data()), kRecordSize};
}

// Walks subdirectories as well, so a file created at any depth adds to the count that the tests
// compare.
std::vector<fs::path> entriesOf(const fs::path& dir) {
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) entries.push_back(entry.path());
  return entries;
}

// The iterator has /proc/self/fd open while it counts, so its own descriptor is in the total. Both
// counts of a comparison carry that same extra one, so the difference is what counts, not the
// number itself.
std::size_t openDescriptorCount() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// The tests give relative names to the layer and to fs:: functions and then look for the results
// through dir_. They therefore rely on the scratch directory being the current directory for as
// long as dir_ lives.
class RecordFileTest : public ::testing::Test {
 protected:
  platform::ScratchDirectory dir_;
  std::unique_ptr<platform::FileSystem> host_ = platform::makePosixFileSystem();
  // Holds a reference to *host_, so it must stay declared after it: members are built in this
  // order and destroyed in reverse.
  RecordFiles files_{*host_};
};

TEST_F(RecordFileTest, OpeningAMissingNameIsNotFoundAndOnlyTheOutputIsCreated) {
  EXPECT_EQ(raisedCode<RecordFileError>([&] { (void)files_.openRecordFile("userlog.bbs"); }), 53);
  // Has to be checked before the create below, while an empty directory still proves that the
  // failed open made nothing.
  EXPECT_TRUE(fs::is_empty(dir_.path()));
  RecordFile& file = files_.createRecordFile("userlog.bbs");
  EXPECT_TRUE(dir_.exists("USERLOG.BBS"));  // the name as the layer upper-cased it
  EXPECT_EQ(files_.fileSizeBytes(file), 0u);
  EXPECT_EQ(file.currentRecord(), 0u);
  EXPECT_EQ(file.access(), Access::kReadWrite);
}

// The console's rule, the code page's: ü (0x81) is Ü (0x9A), not left as it is.
TEST_F(RecordFileTest, NamesAreUpperCasedAsTheConsoleUpperCasesThem) {
  (void)files_.createRecordFile("m\x81ller.bbs");
  // L is not a hex digit, so the escape ends after 9A and the name is that one byte between M and
  // LLER.BBS.
  EXPECT_TRUE(dir_.exists("M\x9ALLER.BBS"));
}

// A size taken ahead of time opens nothing for good and creates nothing.
TEST_F(RecordFileTest, AnExistingFilesSizeIsTakenWithoutCreatingAnything) {
  // One byte more than a record, so a size rounded to whole records (512 or 1024) would not pass
  // for 513.
  dir_.writeFile("odd.bbs", std::string(513, 'x'));
  const std::size_t descriptors = openDescriptorCount();
  EXPECT_EQ(files_.existingFileSize("ODD.BBS", "odd.bbs"), 513u);
  EXPECT_EQ(files_.existingFileSize("MISSING.BBS", "missing.bbs"), std::nullopt);
  EXPECT_FALSE(dir_.exists("MISSING.BBS"));
  // The pattern does match odd.bbs, but a pattern cannot be opened as a record file, so it has no
  // size either.
  EXPECT_EQ(files_.existingFileSize("*.BBS", "*.bbs"), std::nullopt);
  EXPECT_EQ(openDescriptorCount(), descriptors) << "nothing left open";
}

TEST_F(RecordFileTest, WritesRecordsInOrderWithoutGaps) {
  RecordFile& file = files_.createRecordFile("USERLOG.BBS");
  for (const char fill : {'a', 'b', 'c'}) {
    assignIntoRecord(file.buffer(), recordBytes(fill));
    files_.writeNextRecord(file);
  }
  EXPECT_EQ(file.currentRecord(), 3u);
  // Three records of 512 bytes make 1536, so a gap or an overlap between records would show here
  // as well as in the content.
  EXPECT_EQ(files_.fileSizeBytes(file), 3 * kRecordSize);
  EXPECT_EQ(dir_.readFile("USERLOG.BBS"), recordBytes('a') + recordBytes('b') + recordBytes('c'));
}

TEST_F(RecordFileTest, WritesAnotherFilesBufferAsTheNextRecordAndLeavesItsOwnAlone) {
  dir_.writeFile("in.bbs", recordBytes('i'));
  RecordFile& in = files_.openRecordFile("IN.BBS");
  RecordFile& out = files_.createRecordFile("OUT.BBS");
  assignIntoRecord(out.buffer(), recordBytes('o'));
  files_.writeNextRecord(out);
  files_.readRecord(in, 1);
  // Writes record 2 of the output straight from the input's buffer. The output's own buffer must
  // still hold the o record afterwards, which is why it was filled with a different letter.
  files_.writeNextRecord(out, in.buffer());
  EXPECT_EQ(out.currentRecord(), 2u);
  EXPECT_EQ(bufferBytes(out), recordBytes('o'));
  EXPECT_EQ(dir_.readFile("OUT.BBS"), recordBytes('o') + recordBytes('i'));
}

TEST_F(RecordFileTest, OpensAnExistingFileWithoutTouchingItsContent) {
  dir_.writeFile("users.bbs", recordBytes('x') + recordBytes('y'));
  RecordFile& file = files_.openRecordFile("USERS.BBS");
  EXPECT_EQ(files_.fileSizeBytes(file), 2 * kRecordSize);
  files_.readRecord(file, 2);
  EXPECT_EQ(bufferBytes(file), recordBytes('y'));
  EXPECT_EQ(file.currentRecord(), 2u);
  // Going back from record 2 to record 1 shows that a read is placed by its number, bytes 0 to 511
  // here, and not by where the last one ended.
  files_.readRecord(file, 1);
  EXPECT_EQ(bufferBytes(file), recordBytes('x'));
}

TEST_F(RecordFileTest, RecordsPastTheEndReadAsNulBytes) {
  // With 700 bytes, record 2 starts at byte 512 and finds 188 bytes; the other 324 must be NUL.
  // The letters repeat every 26 bytes and 512 % 26 is 18, so record 2 begins with S while record 1
  // begins with A, and a read from the wrong offset shows.
  std::string content(700, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('A' + i % 26);
  dir_.writeFile("short.bbs", content);
  RecordFile& file = files_.openRecordFile("SHORT.BBS");
  files_.readRecord(file, 2);
  EXPECT_EQ(bufferBytes(file), content.substr(512) + std::string(324, '\0'));
  // Record 9 starts at byte 4096, far past the end. The buffer still holds letters from record 2,
  // so this also shows that they are cleared, and the current record moves to 9 although no byte
  // was there to read.
  files_.readRecord(file, 9);
  EXPECT_EQ(bufferBytes(file), std::string(kRecordSize, '\0'));
  EXPECT_EQ(file.currentRecord(), 9u);
}

TEST_F(RecordFileTest, RecordNumbersMustFitThirtyTwoBitOffsets) {
  RecordFile& file = files_.createRecordFile("USERLOG.BBS");
  // Records count from 1, so 0 is below the range.
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.readRecord(file, 0); }), 63);
  // A file that held record 2^23 would be 2^23 * 512 = 2^32 bytes long, one more than a 32-bit
  // count can express.
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.readRecord(file, 1u << 23); }), 63);
  // The largest number the parameter can carry. Its byte offset would wrap in 32-bit arithmetic,
  // so the number has to be refused before any such product is used.
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.readRecord(file, 0xFFFFFFFFu); }), 63);

  // The last record that fits: its end is byte 2^32 - 1, so the size still has a count.
  files_.readRecord(file, (1u << 23) - 2);
  // The read above put the current record at 2^23 - 2 without any data being there, so the next
  // write lands on record 2^23 - 1 and leaves a hole before it. Just 512 bytes are really written.
  assignIntoRecord(file.buffer(), recordBytes('z'));
  files_.writeNextRecord(file);
  // 2^23 - 1 records of 512 bytes make 2^32 - 512, or 4294966784.
  EXPECT_EQ(files_.fileSizeBytes(file), 0xFFFFFFFFu - 511);
  // The next record would be number 2^23, which is out of range. The refusal must leave the
  // current record where it was.
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.writeNextRecord(file); }), 63);
  EXPECT_EQ(file.currentRecord(), (1u << 23) - 1);
}

TEST_F(RecordFileTest, SizeOfFourGigabytesOrMoreHasNoCount) {
  RecordFile& file = files_.createRecordFile("BIG.BBS");
  // Grown behind the layer's back while the file is open, so the size has to come from the host at
  // the time of the call. 2^32 is the first size that does not fit 32 bits.
  fs::resize_file("BIG.BBS", std::uintmax_t{1} << 32);
  EXPECT_EQ(raisedCode<RecordFileError>([&] { (void)files_.fileSizeBytes(file); }), 63);
  // 2147484160 bytes is above the largest signed 32-bit value, so a size passed through a signed
  // type would come out negative.
  fs::resize_file("BIG.BBS", (std::uintmax_t{1} << 31) + 512);
  EXPECT_EQ(files_.fileSizeBytes(file), 0x80000200u);
}

TEST_F(RecordFileTest, RefusesEmptyNamesAndWildcardsEvenWhenTheyMatch) {
  dir_.writeFile("users.bbs", "");
  // Establishes that the pattern does match a file, so the refusals below are due to the wildcard
  // and not to a missing file.
  EXPECT_TRUE(files_.ordinaryFileExists("USERS.*"));
  for (const std::string_view name : {"USERS.*", "USER?.BBS", "*", ""}) {
    EXPECT_EQ(raisedCode<RecordFileError>([&] { (void)files_.openRecordFile(name); }), 64) << name;
  }
  // A star is an ordinary character in a POSIX file name, so an open that created files could have
  // left one called exactly USERS.*.
  EXPECT_FALSE(dir_.exists("USERS.*"));
}

TEST_F(RecordFileTest, AReadOnlySourceOpensForReadingOnly) {
  dir_.writeFile("ro.bbs", recordBytes('r'));
  fs::permissions("ro.bbs", fs::perms::owner_read);
  RecordFile& file = files_.openRecordFile("RO.BBS");
  EXPECT_EQ(file.access(), Access::kReadOnly);
  files_.readRecord(file, 1);
  EXPECT_EQ(bufferBytes(file), recordBytes('r'));
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.writeNextRecord(file); }), 75);
  // The read made record 1 current, so the refused write would have been record 2. An unchanged
  // length shows that nothing was appended.
  EXPECT_EQ(dir_.readFile("ro.bbs"), recordBytes('r'));
}

TEST_F(RecordFileTest, RefusesWhatIsNotARegularFileAndLeavesNothingOpen) {
  // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a layer that
  // opened it that way would hang the test.
  ASSERT_EQ(::mkfifo("userlog.bbs", 0666), 0);
  fs::create_directory("dir.bbs");
  fs::create_symlink("nowhere.bbs", "gone.bbs");
  const std::size_t before = openDescriptorCount();
  // A FIFO is neither waited on nor read; a dangling link is not followed.
  for (const std::string_view name : {"USERLOG.BBS", "DIR.BBS", "GONE.BBS"}) {
    EXPECT_EQ(raisedCode<RecordFileError>([&] { (void)files_.openRecordFile(name); }), 75) << name;
  }
  EXPECT_EQ(openDescriptorCount(), before);
  // Creating through the dangling link would have made its target, so the target's absence is what
  // shows that the link was not followed.
  EXPECT_FALSE(dir_.exists("nowhere.bbs"));
}

TEST_F(RecordFileTest, MissingDirectoryOrDriveFailsWithItsCode) {
  // The missing part is the directory, not the file, which gives 76 instead of the 53 of a missing
  // file.
  EXPECT_EQ(raisedCode<RecordFileError>([&] { (void)files_.openRecordFile("NODIR\\USERS.BBS"); }), 76);
  EXPECT_EQ(raisedCode<RecordFileError>([&] { (void)files_.openRecordFile("C:USERS.BBS"); }), 68);
}

// Under a file-size limit the host takes part of a record, then none: both
// are a full disk, and the program is not killed by SIGXFSZ.
void writePastAFileSizeLimit() {
  // Record 1 takes bytes 0 to 511. Record 2 would end at byte 1023, so 488 of its bytes fit below
  // 1000. Record 3 would start at 1024, where nothing fits.
  const rlimit limit{1000, 1000};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
  const std::unique_ptr<platform::FileSystem> host = platform::makePosixFileSystem();
  RecordFiles files(*host);
  RecordFile& file = files.createRecordFile("LIMITED.BBS");
  assignIntoRecord(file.buffer(), std::string(kRecordSize, 'q'));
  files.writeNextRecord(file);
  // Record 2 ends past the limit (part accepted); record 3 starts past it
  // (nothing accepted, the host's EFBIG, and the signal).
  for (const std::uint32_t before : {1u, 2u}) {
    // Reading sets the current record, so the write that follows goes to record 2 in the first
    // round and to record 3 in the second. Without it the second round would try record 2 again,
    // as a failed write does not advance.
    files.readRecord(file, before);
    try {
      files.writeNextRecord(file);
      ::_exit(11);
    } catch (const RecordFileError& e) {
      if (e.code() != 61) ::_exit(12);
    }
    if (file.currentRecord() != before) ::_exit(13);
  }
  ::_exit(0);
}

TEST_F(RecordFileTest, APartialWriteKeepsTheAcceptedBytesAndIsADiskFull) {
  // The limit applies to the whole process and the hard limit is lowered too, so the writing is
  // done in a child process. Its exit code names the step that failed: 10 for the limit, 11 for a
  // write that succeeded, 12 for a wrong code, 13 for a current record that moved.
  EXPECT_EXIT(writePastAFileSizeLimit(), ::testing::ExitedWithCode(0), "");
  // Record 1 gives 512 bytes and the accepted part of record 2 gives 488.
  EXPECT_EQ(dir_.readFile("LIMITED.BBS"), std::string(1000, 'q'));
}

TEST_F(RecordFileTest, AfterAPartialWriteTheNextRecordLeavesNoHole) {
  FaultFileSystem faults(*host_);
  RecordFiles files(faults);
  RecordFile& file = files.createRecordFile("USERLOG.BBS");
  faults.acceptPartOfWrite(1, 100);
  assignIntoRecord(file.buffer(), recordBytes('a'));
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files.writeNextRecord(file); }), 61);
  EXPECT_EQ(dir_.readFile("USERLOG.BBS"), std::string(100, 'a'));
  EXPECT_EQ(file.currentRecord(), 0u);
  // The current record is still 0, so the retry writes record 1 again from byte 0, over the 100
  // bytes already there. Had the layer gone on from byte 100 or moved to record 2, the file would
  // not be exactly one record.
  files.writeNextRecord(file);
  EXPECT_EQ(dir_.readFile("USERLOG.BBS"), recordBytes('a'));
}

// Every host fault, reached through a real operation, arrives as its code.
TEST_F(RecordFileTest, HostFaultsArriveAsTheirCodes) {
  constexpr struct {
    FileOperation operation;
    FileFault fault;
    int code;
  } kCases[] = {
      {FileOperation::kOpenExisting, FileFault::kTooManyOpen, 67},
      {FileOperation::kOpenExisting, FileFault::kOutOfMemory, 7},
      {FileOperation::kCreateNew, FileFault::kWriteProtected, 70},
      {FileOperation::kReadAt, FileFault::kDeviceFailure, 57},
      {FileOperation::kWriteAt, FileFault::kDiskFull, 61},
      {FileOperation::kWriteAt, FileFault::kMediaFault, 72},
      {FileOperation::kSize, FileFault::kNotReady, 71},
      {FileOperation::kSize, FileFault::kOther, 51},
      {FileOperation::kReadAt, FileFault::kNotFound, 53},
      {FileOperation::kWriteAt, FileFault::kPathNotFound, 76},
      {FileOperation::kSize, FileFault::kNoSuchDrive, 68},
      {FileOperation::kReadAt, FileFault::kAccessDenied, 75},
  };
  dir_.writeFile("users.bbs", recordBytes('u'));
  for (const auto& c : kCases) {
    FaultFileSystem faults(*host_);
    RecordFiles files(faults);
    // Failing all calls of the operation, not just the first, keeps a second attempt inside the
    // layer from hiding the fault.
    faults.failCall(c.operation, 1, c.fault, FaultFileSystem::kEveryCall);
    const int code = raisedCode<RecordFileError>([&] {
      // The output is new, the source exists: each operation is reached.
      RecordFile& out = files.createRecordFile("OUT.BBS");
      RecordFile& in = files.openRecordFile("USERS.BBS");
      files.readRecord(in, 1);
      assignIntoRecord(out.buffer(), recordBytes('o'));
      files.writeNextRecord(out);
      (void)files.fileSizeBytes(in);
    });
    EXPECT_EQ(code, c.code) << "fault " << static_cast<int>(c.fault);
    // createRecordFile refuses a name that exists, so OUT.BBS must be closed and removed before
    // the next case can create it.
    files.closeAllFiles();
    std::error_code ignored;
    fs::remove("OUT.BBS", ignored);
  }
}

TEST_F(RecordFileTest, OpenFallsBackToTheFirstAccessThatWorks) {
  dir_.writeFile("users.bbs", "");
  FaultFileSystem faults(*host_);
  RecordFiles files(faults);
  // One attempt fails and the next one, which asks for write-only access, succeeds.
  faults.failCall(FileOperation::kOpenExisting, 1, FileFault::kWriteProtected);
  EXPECT_EQ(files.openRecordFile("USERS.BBS").access(), Access::kWriteOnly);
  // A failure of the last attempt is the failure of the open.
  faults.failCall(FileOperation::kOpenExisting, 1, FileFault::kWriteProtected, 2);
  // The first two attempts fail as write-protected and the third as too many open files. The
  // result is 67, the third one's code, and not the 70 of the first two.
  faults.failCall(FileOperation::kOpenExisting, 3, FileFault::kTooManyOpen);
  EXPECT_EQ(raisedCode<RecordFileError>([&] { (void)files.openRecordFile("USERS.BBS"); }), 67);
  EXPECT_EQ(faults.callCount(FileOperation::kCreateNew), 0);
}

TEST_F(RecordFileTest, NoMemoryForTheRecordFileIsCodeSevenBeforeAnyFileIsMade) {
  int code = 0;
  {
    // The inner scope ends the allocation failures before the expectations run. The file is
    // missing, so an open with enough memory would give 53; getting 7 shows that the memory is
    // reserved before the host is asked for the file.
    platform::ScopedAllocationFaults failure(MemoryPoint::kRecordFile, 1, platform::AllocationFaults::kEveryCall);
    code = raisedCode<RecordFileError>([&] { (void)files_.openRecordFile("USERLOG.BBS"); });
  }
  EXPECT_EQ(code, 7);
  EXPECT_FALSE(dir_.exists("USERLOG.BBS"));
}

TEST_F(RecordFileTest, ClosingIsIdempotentAndAClosedFileTakesNoTransfer) {
  files_.closeAllFiles();
  RecordFile& out = files_.createRecordFile("USERLOG.BBS");
  // No findInput came before this open, so the rule that an input is never the output does not
  // apply, and the file is open twice.
  RecordFile& in = files_.openRecordFile("USERLOG.BBS");
  files_.closeRecordFile(in);
  files_.closeRecordFile(in);
  EXPECT_FALSE(in.isOpen());
  EXPECT_TRUE(out.isOpen());
  files_.closeAllFiles();
  files_.closeAllFiles();
  EXPECT_FALSE(out.isOpen());
  // The RecordFile object outlives its closing, so the reference is still valid. A closed file has
  // no usable record number, and the failure is an internal code, not the 63 of a number out of
  // range.
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.writeNextRecord(out); }), codes::kFirstInternal);
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.readRecord(in, 1); }), codes::kFirstInternal);
}

class ExistenceTest : public RecordFileTest {
 protected:
  // Lays out one entry of each kind the look-up must tell apart: plain, hidden, read-only, FIFO,
  // directory, live link and dangling link. Names are lower-case, so an upper-cased name has to
  // match by ignoring case.
  void SetUp() override {
    dir_.writeFile("users.bbs", "");
    dir_.writeFile(".hidden", "");
    dir_.writeFile("ro.bbs", "");
    fs::permissions("ro.bbs", fs::perms::owner_read);
    ASSERT_EQ(::mkfifo("pipe.bbs", 0666), 0);
    fs::create_directories("dir.bbs/inner");
    dir_.writeFile("dir.bbs/inner/deep.log", "");
    fs::create_symlink("users.bbs", "link.bbs");
    fs::create_symlink("nowhere", "gone.bbs");
  }
};

TEST_F(ExistenceTest, SeesOrdinaryFilesOnly) {
  // A name that ends in a separator searches inside the directory: DIR.BBS/INNER/ matches because
  // deep.log is there. DIR.BBS\*.* matches nothing, since dir.bbs holds just the directory inner.
  // USERS.BBS\X treats a file as a directory and also finds nothing.
  constexpr struct {
    const char* name;
    bool exists;
  } kCases[] = {
      {"USERS.BBS", true},
      {"users.bbs", true},
      {"RO.BBS", true},
      {"LINK.BBS", true},
      {"*.BBS", true},
      {"DIR.BBS\\INNER\\DEEP.LOG", true},
      {"DIR.BBS/INNER/", true},
      {"DIR.BBS\\INNER\\", true},
      {".HIDDEN", false},
      {"PIPE.BBS", false},
      {"DIR.BBS", false},
      {"GONE.BBS", false},
      {"NONE.BBS", false},
      {"", false},
      {"C:USERS.BBS", false},
      {"Z:", false},
      {"NODIR\\USERS.BBS", false},
      {"DIR.BBS\\*.*", false},
      {"USERS.BBS\\X", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(files_.ordinaryFileExists(c.name), c.exists) << c.name;
}

TEST_F(ExistenceTest, DeletionFailuresCarryTheirCodes) {
  // Names the look-up does not find have nothing to delete.
  for (const char* name : {"", "NONE.BBS", "PIPE.BBS", ".HIDDEN", "DIR.BBS", "NODIR\\X.BBS", "C:USERS.BBS"}) {
    EXPECT_FALSE(files_.findOrdinaryFile(name).has_value()) << name;
  }
  const std::optional<FoundFile> readOnly = files_.findOrdinaryFile("RO.BBS");
  ASSERT_TRUE(readOnly.has_value());
  // On POSIX, removing an entry depends on the directory's permissions, not the file's, so the
  // host would let this one go. The refusal has to come from looking at the file itself.
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.deleteFile(*readOnly); }), 75);
  EXPECT_TRUE(dir_.exists("ro.bbs"));

  // Another run's output: it holds the file locked from its creation.
  RecordFiles otherRun(*host_);
  RecordFile& theirs = otherRun.createRecordFile("USERLOG.BBS");
  const std::optional<FoundFile> locked = files_.findOrdinaryFile("USERLOG.BBS");
  ASSERT_TRUE(locked.has_value());
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.deleteFile(*locked); }), 70);
  EXPECT_TRUE(dir_.exists("USERLOG.BBS"));
  // Releases the lock, so that the next failure is about the missing entry and not about the lock.
  otherRun.closeRecordFile(theirs);

  // Gone since the look-up.
  fs::remove("USERLOG.BBS");
  EXPECT_EQ(raisedCode<RecordFileError>([&] { files_.deleteFile(*locked); }), 53);
  EXPECT_TRUE(dir_.exists(".hidden"));
}

TEST_F(ExistenceTest, DeletesExactlyTheEntryTheLookUpMatched) {
  dir_.writeFile("USERS.BBS", "");
  dir_.writeFile("Users.Bbs", "");
  struct Case {
    const char* name;
    const char* deleted;
    std::vector<const char*> kept;
  };
  // The cases run in order on one directory, and each deletion sets up the next. Three spellings
  // exist at first; once USERS.BBS and users.bbs are gone, the name USERS.BBS can match just
  // Users.Bbs.
  const Case cases[] = {
      {"USERS.BBS", "USERS.BBS", {"users.bbs", "Users.Bbs"}},  // the exact spelling first
      {"users.bbs", "users.bbs", {"Users.Bbs"}},               // as typed
      {"USERS.BBS", "Users.Bbs", {}},                          // the one left that differs in case
      {"LINK.BBS", "link.bbs", {}},                            // a link, as a link
      {"DIR.BBS\\INNER\\", "dir.bbs/inner/deep.log", {"dir.bbs/inner"}},
  };
  dir_.writeFile("target.bbs", "kept");
  // The link from SetUp leads to users.bbs, which the second case deletes. It would then dangle
  // and not be found, so it is pointed at a file that stays.
  fs::remove("link.bbs");
  fs::create_symlink("target.bbs", "link.bbs");
  for (const Case& c : cases) {
    const std::optional<FoundFile> found = files_.findOrdinaryFile(c.name);
    ASSERT_TRUE(found.has_value()) << c.name;
    files_.deleteFile(*found);
    EXPECT_FALSE(dir_.exists(c.deleted)) << c.name;
    for (const char* kept : c.kept) EXPECT_TRUE(dir_.exists(kept)) << c.name << ": " << kept;
  }
  EXPECT_EQ(dir_.readFile("target.bbs"), "kept");
  EXPECT_TRUE(dir_.exists("pipe.bbs"));
  EXPECT_TRUE(dir_.exists("gone.bbs"));
}

TEST_F(ExistenceTest, TellsWhetherAnInputIsTheFoundFile) {
  fs::create_symlink("users.bbs", "alias.bbs");
  dir_.writeFile("USERS.BBS", "another file");
  const std::optional<FoundFile> lower = files_.findOrdinaryFile("USERS.BBS", "users.bbs");
  ASSERT_TRUE(lower.has_value());
  // With the typed spelling, USERS.BBS leads to users.bbs, the file found. Without it the exact
  // upper-case entry wins, and that is another file. Both links lead to users.bbs and so count as
  // the same file.
  constexpr struct {
    const char* name;
    const char* typed;
    bool same;
  } kCases[] = {
      {"USERS.BBS", "users.bbs", true}, {"ALIAS.BBS", "", true}, {"LINK.BBS", "", true},
      {"USERS.BBS", "", false},         {"USERS.*", "", false},  {"", "", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(files_.namesFoundFile(c.name, c.typed, *lower), c.same) << c.name;
}

// An input is a file: a name that ends in a directory, or names one, is not
// found as an input, whatever the directory search makes of it.
TEST_F(ExistenceTest, AnInputIsNeverADirectory) {
  // DIR.BBS/INNER/ counts as existing for ordinaryFileExists, because a file inside matches, but
  // it is no input: a trailing separator names no file to open.
  constexpr struct {
    const char* name;
    bool found;
  } kCases[] = {
      {"USERS.BBS", true}, {"LINK.BBS", true},         {"DIR.BBS\\INNER\\DEEP.LOG", true},
      {"./", false},       {"/", false},               {".", false},
      {"..", false},       {"DIR.BBS", false},         {"DIR.BBS/INNER/", false},
      {"DIR.BBS\\", false}, {"DIR.BBS\\INNER\\.", false}, {"GONE.BBS", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(files_.findInput(c.name), c.found) << c.name;
}

// What may happen to an input between its look-up and its pass's open, with
// the run's output created in between as in a run: the pass opens the entry
// found, only while it is the file found, never the output, and creates
// nothing.
TEST_F(RecordFileTest, AnInputChangedSinceItsLookUpIsNeverOpenedInItsPlace) {
  struct Case {
    const char* what;
    const char* shown;
    const char* typed;
    std::function<void()> beforeLookUp;
    std::function<void()> beforeOpen;
    int code;             // 0: it opens
    std::string content;  // what it reads then
  };
  // The returned function holds copies of the two pointers, which point to string literals and so
  // stay valid after this call. Removing the name first is needed because create_symlink fails on
  // a name that exists.
  const auto link = [](const char* target, const char* name) {
    return [=] {
      fs::remove(name);
      fs::create_symlink(target, name);
    };
  };
  const Case cases[] = {
      {"untouched", "IN.BBS", "in.bbs", nullptr, nullptr, 0, recordBytes('i')},
      {"given through a link", "ALIAS.BBS", "", link("in.bbs", "alias.bbs"), nullptr, 0, recordBytes('i')},
      {"deleted", "IN.BBS", "in.bbs", nullptr, [] { fs::remove("in.bbs"); }, 53, ""},
      {"replaced by another file", "IN.BBS", "in.bbs", nullptr, [] { fs::rename("other.bbs", "in.bbs"); }, 53, ""},
      {"its link retargeted", "ALIAS.BBS", "", link("in.bbs", "alias.bbs"), link("other.bbs", "alias.bbs"), 53, ""},
      {"now a link to the output", "IN.BBS", "in.bbs", nullptr, link("USERLOG.BBS", "in.bbs"), 70, ""},
      {"now a hard link to the output", "IN.BBS", "in.bbs", nullptr,
       [] {
         // A hard link is the output itself under a second name, with no link to notice, so just
         // comparing the identity of the files can reveal it.
         fs::remove("in.bbs");
         fs::create_hard_link("USERLOG.BBS", "in.bbs");
       },
       70, ""},
      {"its directory gone", "SUB\\IN.BBS", "sub\\in.bbs", [] { fs::create_directory("sub"); fs::copy("in.bbs", "sub/in.bbs"); },
       [] { fs::rename("sub", "gone"); }, 53, ""},
      // The typed spelling is a link to the output, dangling at the look-up;
      // the upper-cased one is the file found, and the one opened.
      {"a spelling that leads to the output once it exists", "LINK.BBS", "link.bbs",
       [] {
         fs::create_symlink("USERLOG.BBS", "link.bbs");
         fs::copy("in.bbs", "LINK.BBS");
       },
       nullptr, 0, recordBytes('i')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScratchDirectory scratch;
    scratch.writeFile("in.bbs", recordBytes('i'));
    scratch.writeFile("other.bbs", recordBytes('o'));
    if (c.beforeLookUp) c.beforeLookUp();
    const std::unique_ptr<platform::FileSystem> host = platform::makePosixFileSystem();
    FaultFileSystem faults(*host);
    RecordFiles files(faults);
    ASSERT_TRUE(files.findInput(c.shown, c.typed));
    RecordFile& output = files.createRecordFile("USERLOG.BBS");
    // The change happens right before the host opens the found entry, after whatever
    // openRecordFile did earlier, so a check made ahead of that call would not catch it.
    if (c.beforeOpen) faults.beforeCall(FileOperation::kOpenFound, c.beforeOpen);
    const std::vector<fs::path> before = entriesOf(scratch.path());
    if (c.code != 0) {
      EXPECT_EQ(raisedCode<RecordFileError>([&] { (void)files.openRecordFile(c.shown, c.typed); }), c.code);
      // The change itself may take an entry away: of in.bbs, other.bbs and USERLOG.BBS, two are
      // left after the deletion. Hence at most as many as before, not exactly as many.
      EXPECT_LE(entriesOf(scratch.path()).size(), before.size()) << "nothing created";
    } else {
      RecordFile& input = files.openRecordFile(c.shown, c.typed);
      files.readRecord(input, 1);
      EXPECT_EQ(bufferBytes(input), c.content);
    }
    EXPECT_EQ(files.fileSizeBytes(output), 0u);
    files.closeAllFiles();
  }
}

// The end of a run: the output's name must still lead to the file written.
TEST_F(RecordFileTest, TheOutputsNameIsCheckedForTheFileWritten) {
  const struct {
    const char* what;
    std::function<void()> meanwhile;
    int code;
  } cases[] = {
      {"in place", nullptr, 0},
      {"deleted", [] { fs::remove("USERLOG.BBS"); }, 53},
      {"replaced", [] { fs::rename("other.bbs", "USERLOG.BBS"); }, 70},
      {"replaced by a link to it", [] {
         // Following the link would lead to the very file written, yet the code is 70: the entry
         // under the name must be the file itself, not a link to it.
         fs::rename("USERLOG.BBS", "moved.bbs");
         fs::create_symlink("moved.bbs", "USERLOG.BBS");
       }, 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScratchDirectory scratch;
    scratch.writeFile("other.bbs", "");
    const std::unique_ptr<platform::FileSystem> host = platform::makePosixFileSystem();
    RecordFiles files(*host);
    RecordFile& output = files.createRecordFile("USERLOG.BBS");
    files.writeNextRecord(output);
    if (c.meanwhile) c.meanwhile();
    if (c.code == 0) {
      // Needs no expectation, since an exception that escapes fails the test.
      files.checkStillNamed(output);
    } else {
      EXPECT_EQ(raisedCode<RecordFileError>([&] { files.checkStillNamed(output); }), c.code);
    }
    files.closeAllFiles();
  }
}

}  // namespace
}  // namespace dorvane::userlog

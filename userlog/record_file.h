// Record access to user log files: open an input (never creating one),
// create the output (always new), read record n, write the next record,
// size, close, the existence test and the deletion of the entry it found.
// Every failure raises RecordFileError with its code.
//
// Names arrive as the run shows them (upper-cased) and, where the operator
// typed them, as typed: the typed spelling is tried first on the host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "runtypes/run_error.h"
#include "userlog/user_log_record.h"

namespace dorvane::userlog {

// The RunError of this layer.
class RecordFileError : public RunError {
 public:
  using RunError::RunError;
};

// Maps a host file failure onto this layer's code (one table, one place).
[[nodiscard]] int recordFileCode(platform::FileFault fault) noexcept;

// One file open for 512-byte record access, with its one record buffer.
class RecordFile {
 public:
  [[nodiscard]] RecordBuffer& buffer() { return buffer_->bytes; }
  [[nodiscard]] const RecordBuffer& buffer() const { return buffer_->bytes; }
  [[nodiscard]] std::uint32_t currentRecord() const { return currentRecord_; }
  [[nodiscard]] platform::Access access() const { return access_; }
  // Open from the moment the host file is kept until it is closed; the
  // host file and the buffer are there exactly while it is open.
  [[nodiscard]] bool isOpen() const { return lastRecordNumber_ != kNoRecord; }

 private:
  friend class RecordFiles;
  // On a cache line boundary: the host copies the record in and out of the
  // buffer once per record, and a 512-byte copy that straddles lines costs
  // the host more than one that does not.
  struct alignas(64) AlignedRecord {
    RecordBuffer bytes;
  };
  static constexpr std::uint32_t kNoRecord = 0;
  std::unique_ptr<platform::OpenFile> host_;
  std::unique_ptr<AlignedRecord> buffer_;
  // The highest record number a transfer may use while the file is open;
  // none at all while it is closed. So the test of its record number that
  // every transfer makes is also the test that the file is open.
  std::uint32_t lastRecordNumber_ = kNoRecord;
  platform::Access access_ = platform::Access::kReadWrite;
  std::uint32_t currentRecord_ = 0;
};

// The directory entry that an existence look-up matched, and the file it led
// to then: the one entry a deletion removes, that an input is compared with,
// and that an input's pass opens.
using FoundFile = platform::FoundEntry;

// Fails with code 64 when `name` could not be opened as a record file at
// all: an empty name, or one that holds "*" or "?".
void checkRecordFileName(std::string_view name);

// The record-file layer over one host file system. It keeps every file it
// opened, so that closeAllFiles can close them at any ending of the run.
class RecordFiles {
 public:
  explicit RecordFiles(platform::FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;

  // Looks up an input: true when an ordinary file matches the name as
  // findOrdinaryFile matches it, a name that ends in a drive or a directory
  // (":", a backslash or "/") matching nothing. The entry found is kept for
  // openRecordFile. Never raises.
  [[nodiscard]] bool findInput(std::string_view name, std::string_view typed = {}) noexcept;
  // Opens an existing file for record access; a file that is not there
  // (53) is never created. A name that findInput looked up opens exactly
  // the entry found then, only while it is the file found then (53 when it
  // is gone or another file stands there), and never the output that this
  // object created (70). `typed` is the name as the operator typed it
  // (empty: `name` as given). The reference stays valid for the life of
  // this object.
  RecordFile& openRecordFile(std::string_view name, std::string_view typed = {});
  // Creates the named file new for record access, under exactly that name
  // (upper-cased), never reusing an entry that is there (code 75) and
  // holding the lock that marks it as this run's (70 when another run's).
  RecordFile& createRecordFile(std::string_view name);
  // Reads record n (1-based) into the buffer; past the end the buffer is
  // filled with NUL bytes.
  void readRecord(RecordFile& file, std::uint32_t recordNumber);
  // Writes the buffer as the record after the current one.
  void writeNextRecord(RecordFile& file);
  // Writes `record` (another file's buffer, say) as the record after the
  // current one; the file's own buffer is neither read nor changed.
  void writeNextRecord(RecordFile& file, const RecordBuffer& record);
  [[nodiscard]] std::uint32_t fileSizeBytes(RecordFile& file);
  // Raises unless the name the file was created under still leads to it:
  // 53 when the name is gone, 70 when another file stands there.
  void checkStillNamed(RecordFile& file);
  // Closes the file and releases its buffer; a closed file is ignored.
  void closeRecordFile(RecordFile& file) noexcept;
  void closeAllFiles() noexcept;
  // The ordinary file that the name matches: its exact spelling first (as
  // typed, then upper-cased), else the one that differs only in case; a
  // pattern's first match. Nothing when none matches; never raises.
  [[nodiscard]] std::optional<FoundFile> findOrdinaryFile(std::string_view name, std::string_view typed = {}) noexcept;
  // True when an ordinary file matches the name; never raises.
  [[nodiscard]] bool ordinaryFileExists(std::string_view name, std::string_view typed = {}) noexcept;
  // Deletes exactly the entry found: a link as a link, never other names.
  // A read-only file gives 75, a file another run holds locked 70, an
  // entry gone since the look-up 53.
  void deleteFile(const FoundFile& file);
  // The size in bytes of the existing file that the input's pass opens (the
  // entry its look-up found), read-only: nothing is ever created. Nothing when it cannot be opened or measured
  // (whoever opens it for good reports why); never raises.
  [[nodiscard]] std::optional<std::uint64_t> existingFileSize(std::string_view name, std::string_view typed) noexcept;
  // True when the name leads to the very file found; never raises.
  [[nodiscard]] bool namesFoundFile(std::string_view name, std::string_view typed, const FoundFile& file) noexcept;

 private:
  // A RecordFile with its buffer, and room to keep it (code 7 when there is
  // no memory for them).
  std::unique_ptr<RecordFile> reserveRecordFile();
  RecordFile& keep(std::unique_ptr<RecordFile> file, std::unique_ptr<platform::OpenFile> host) noexcept;

  struct FoundInput {
    std::string name;
    std::string typed;
    FoundFile found;
  };
  [[nodiscard]] const FoundFile* foundInput(std::string_view name, std::string_view typed) const noexcept;
  // The host file of an input: the entry its look-up found, else what the
  // name leads to; never created.
  [[nodiscard]] std::unique_ptr<platform::OpenFile> openInput(std::string_view name, std::string_view typed,
                                                              platform::Access access);

  platform::FileSystem& fileSystem_;
  std::vector<std::unique_ptr<RecordFile>> files_;
  std::vector<FoundInput> inputs_;
};

}  // namespace dorvane::userlog

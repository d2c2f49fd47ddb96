// Record access to user log files: open (creating when absent), read record
// n, write the next record, size, close, delete and the existence test. Every
// failure raises RecordFileError with its code.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "runctl/run_error.h"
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
  [[nodiscard]] bool isOpen() const { return host_ != nullptr; }

 private:
  friend class RecordFiles;
  // On a cache line boundary: the host copies the record in and out of the
  // buffer once per record, and a 512-byte copy that straddles lines costs
  // the host more than one that does not.
  struct alignas(64) AlignedRecord {
    RecordBuffer bytes;
  };
  std::unique_ptr<platform::OpenFile> host_;
  std::unique_ptr<AlignedRecord> buffer_;
  platform::Access access_ = platform::Access::kReadWrite;
  std::uint32_t currentRecord_ = 0;
};

// The record-file layer over one host file system. It keeps every file it
// opened, so that closeAllFiles can close them at any ending of the run.
class RecordFiles {
 public:
  explicit RecordFiles(platform::FileSystem& fileSystem) : fileSystem_(fileSystem) {}
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;

  // Opens the named file for record access, creating it when it does not
  // exist. The reference stays valid for the life of this object.
  RecordFile& openRecordFile(std::string_view name);
  // Reads record n (1-based) into the buffer; past the end the buffer is
  // filled with NUL bytes.
  void readRecord(RecordFile& file, std::uint32_t recordNumber);
  // Writes the buffer as the record after the current one.
  void writeNextRecord(RecordFile& file);
  // Writes `record` (another file's buffer, say) as the record after the
  // current one; the file's own buffer is neither read nor changed.
  void writeNextRecord(RecordFile& file, const RecordBuffer& record);
  [[nodiscard]] std::uint32_t fileSizeBytes(RecordFile& file);
  // Closes the file and releases its buffer; a closed file is ignored.
  void closeRecordFile(RecordFile& file) noexcept;
  void closeAllFiles() noexcept;
  // Deletes every ordinary file that matches the name.
  void deleteFile(std::string_view name);
  // True when at least one ordinary file matches the name; never raises.
  [[nodiscard]] bool ordinaryFileExists(std::string_view name) noexcept;

 private:
  platform::FileSystem& fileSystem_;
  std::vector<std::unique_ptr<RecordFile>> files_;
};

}  // namespace dorvane::userlog

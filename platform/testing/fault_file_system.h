// A file-system double for tests: wraps a real FileSystem and lets a test
// fail a chosen call of one operation with a chosen fault, or have a write
// accepted only in part. Everything else reaches the wrapped file system.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace dorvane::platform {

enum class FileOperation {
  kOpenExisting,
  kCreateNew,
  kFindOrdinaryFiles,
  kDeleteFound,
  kReadAt,   // on any file opened through the double
  kWriteAt,  // on any file opened through the double
  kSize,     // on any file opened through the double
};

class FaultFileSystem final : public FileSystem {
 public:
  static constexpr int kEveryCall = std::numeric_limits<int>::max();

  explicit FaultFileSystem(FileSystem& base) noexcept : base_(base) {}

  // The nth call of `operation` from now (1: the next one), and the
  // `times - 1` calls after it, throw FileSystemError(fault) without
  // reaching the wrapped file system.
  void failCall(FileOperation operation, int nth, FileFault fault, int times = 1);
  // The nth write from now hands only its first `accepted` bytes to the
  // wrapped file and returns that count, as a host with a full disk does.
  void acceptPartOfWrite(int nth, std::size_t accepted);
  // How many calls of `operation` were made, failed ones included.
  [[nodiscard]] int callCount(FileOperation operation) const noexcept;

  std::unique_ptr<OpenFile> openExisting(std::string_view name, Access access) override;
  std::unique_ptr<OpenFile> createNew(std::string_view name) override;
  std::vector<std::string> findOrdinaryFiles(std::string_view pattern, std::size_t limit) override;
  void deleteFound(const std::string& hostPath) override;
  bool sameFile(std::string_view a, std::string_view b) noexcept override;

 private:
  friend class FaultOpenFile;
  struct PlannedFault {
    FileOperation operation;
    int firstCall;  // counted from 1 over the life of the double
    int lastCall;
    FileFault fault;
  };
  struct PlannedShortWrite {
    int call;
    std::size_t accepted;
  };
  static constexpr std::size_t kOperationCount = 7;

  // Counts the call and throws when a fault is planned for it.
  void enter(FileOperation operation);
  // The byte count the current write may hand on (all of `requested` unless planned).
  [[nodiscard]] std::size_t acceptedForWrite(std::size_t requested) const noexcept;
  [[nodiscard]] std::unique_ptr<OpenFile> wrap(std::unique_ptr<OpenFile> file);

  FileSystem& base_;
  std::array<int, kOperationCount> calls_{};
  std::vector<PlannedFault> faults_;
  std::vector<PlannedShortWrite> shortWrites_;
};

}  // namespace dorvane::platform

// A file-system double for tests: wraps a real FileSystem and lets a test
// fail a chosen call of one operation with a chosen fault, have a write
// accepted only in part, or change the directory just before a call (an
// entry planted by someone else between a look-up and the creation).
// Everything else reaches the wrapped file system.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/file_system.h"

namespace dorvane::platform {

enum class FileOperation {
  kOpenExisting,
  kOpenFound,
  kCreateNew,
  kFindOrdinaryFile,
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
  // Runs `action` once, just before the next call of `operation` reaches
  // the wrapped file system.
  void beforeCall(FileOperation operation, std::function<void()> action);
  // How many calls of `operation` were made, failed ones included.
  [[nodiscard]] int callCount(FileOperation operation) const noexcept;

  std::unique_ptr<OpenFile> openExisting(const FileName& name, Access access) override;
  std::unique_ptr<OpenFile> openFound(const FoundEntry& entry, Access access) override;
  std::unique_ptr<OpenFile> createNew(std::string_view name) override;
  std::optional<FoundEntry> findOrdinaryFile(const FileName& name) override;
  void deleteFound(const std::string& hostPath) override;
  bool sameFile(const FileName& name, const std::string& hostPath) noexcept override;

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
  // One past the last operation, which kSize is.
  static constexpr std::size_t kOperationCount = static_cast<std::size_t>(FileOperation::kSize) + 1;

  // Counts the call, runs the action planned before it, and throws when a
  // fault is planned for it.
  void enter(FileOperation operation);
  // The byte count the current write may hand on (all of `requested` unless planned).
  [[nodiscard]] std::size_t acceptedForWrite(std::size_t requested) const noexcept;
  [[nodiscard]] std::unique_ptr<OpenFile> wrap(std::unique_ptr<OpenFile> file);

  FileSystem& base_;
  std::array<int, kOperationCount> calls_{};
  std::vector<PlannedFault> faults_;
  std::vector<PlannedShortWrite> shortWrites_;
  std::array<std::function<void()>, kOperationCount> before_{};
};

}  // namespace dorvane::platform

// The host's file system as the record-file layer needs it. Names arrive in
// the system's own form ("C:\DIR\NAME.EXT", upper-cased, "/" or "\" between
// directories); the host resolves them its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// Host failures, as conditions the record-file layer tells apart.
enum class FileFault {
  kNotFound,        // no entry of that name
  kPathNotFound,    // a directory of the name does not exist
  kNoSuchDrive,     // a drive prefix that names no drive here
  kAccessDenied,    // permission, read-only file, directory named as a file, unsupported
  kWriteProtected,  // read-only medium, sharing or lock violation
  kTooManyOpen,
  kOutOfMemory,
  kDiskFull,
  kNotReady,
  kMediaFault,
  kDeviceFailure,   // a general I/O error
  kOther,
};

class FileSystemError : public std::exception {
 public:
  explicit FileSystemError(FileFault fault) noexcept : fault_(fault) {}
  [[nodiscard]] FileFault fault() const noexcept { return fault_; }
  [[nodiscard]] const char* what() const noexcept override { return "file system error"; }

 private:
  FileFault fault_;
};

enum class Access { kReadWrite, kWriteOnly, kReadOnly };

// True when the name holds a "*" or "?": the wildcards that the directory
// search (findOrdinaryFiles) takes in a name's last component, and that no
// name of one file may hold.
[[nodiscard]] inline bool hasWildcard(std::string_view name) noexcept {
  return name.find_first_of("*?") != std::string_view::npos;
}

// One open host file. Every transfer is one host call straight between the
// file and the caller's buffer: no cache, no read-ahead, no write-behind.
class OpenFile {
 public:
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  virtual ~OpenFile() = default;

  // Reads up to buffer.size() bytes at `offset`; returns how many arrived
  // (fewer at the end of the file). Throws FileSystemError on failure.
  [[nodiscard]] virtual std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) = 0;
  // Writes the bytes at `offset`; returns how many the host accepted. A
  // short count is returned, not thrown; a full disk with nothing accepted
  // throws kDiskFull. Throws FileSystemError on any other failure.
  [[nodiscard]] virtual std::size_t writeAt(std::uint64_t offset, std::span<const std::byte> bytes) = 0;
  // The file's size in bytes now. Throws FileSystemError on failure.
  [[nodiscard]] virtual std::uint64_t size() = 0;
  // Closes the file; failures are discarded. Closing twice does nothing.
  virtual void close() noexcept = 0;
};

class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // Opens an existing regular file with the access asked for. Throws
  // FileSystemError (kNotFound when no entry of that name exists).
  [[nodiscard]] virtual std::unique_ptr<OpenFile> openExisting(std::string_view name, Access access) = 0;
  // Creates a new empty file, open for reading and writing, only when no
  // entry of that name exists. Throws FileSystemError.
  [[nodiscard]] virtual std::unique_ptr<OpenFile> createNew(std::string_view name) = 0;
  // Host paths of the ordinary files (not hidden, system or directories)
  // that match `pattern`, whose last component may hold "*" and "?", in
  // directory order, at most `limit` of them. Throws FileSystemError when
  // the search itself fails (a missing directory or drive, an empty name).
  [[nodiscard]] virtual std::vector<std::string> findOrdinaryFiles(std::string_view pattern,
                                                                   std::size_t limit) = 0;
  // Deletes one file found by findOrdinaryFiles. A read-only file is
  // refused with kAccessDenied. Throws FileSystemError.
  virtual void deleteFound(const std::string& hostPath) = 0;
  // True when both names lead to one and the same existing file (however
  // each is spelled). Never throws; false when either cannot be resolved.
  [[nodiscard]] virtual bool sameFile(std::string_view a, std::string_view b) noexcept = 0;
};

}  // namespace dorvane::platform

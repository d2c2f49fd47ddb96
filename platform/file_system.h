// The host's file system as the record-file layer needs it. Names arrive in
// the system's own form ("C:\DIR\NAME.EXT", upper-cased, "/" or "\" between
// directories); the host resolves them its own way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
  kDeviceFailure,  // a general I/O error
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
  // For a file made by createNew: throws FileSystemError unless the name it
  // was created under still leads to it (kNotFound when the name is gone,
  // kWriteProtected when another entry stands there), as only a file system
  // without locks lets another run bring about. Does nothing for a file
  // opened otherwise.
  virtual void checkStillNamed() = 0;
};

// Which file an entry led to when it was looked up: on one host, two names
// lead to one file exactly when their identities are equal.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What a look-up found: the entry, by the host's own path, and the file it
// led to then.
struct FoundEntry {
  std::string hostPath;
  FileIdentity identity;
};

// A file name as the run shows it (upper-cased, in code page 437) and as the
// operator typed it (the host's own bytes). For an ASCII name both have the
// same length and cut into the same components; a host turns the shown
// spelling of any other name into its own before it compares names. An
// empty `typed` is the shown spelling.
struct FileName {
  FileName(std::string_view shownName, std::string_view typedName = {}) noexcept  // NOLINT: brace-made
      : shown(shownName), typed(typedName) {}
  std::string_view shown;
  std::string_view typed;
  [[nodiscard]] std::string_view typedOrShown() const noexcept { return typed.empty() ? shown : typed; }
};

class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // Opens an existing regular file with the access asked for. Each
  // component of the name is found by its typed spelling first, then by its
  // shown one, then without regard to case. Throws FileSystemError
  // (kNotFound when no entry of that name exists).
  [[nodiscard]] virtual std::unique_ptr<OpenFile> openExisting(const FileName& name, Access access) = 0;
  // Opens exactly the entry a look-up found (links followed), with the
  // access asked for, only while it still leads to the file it led to then:
  // kNotFound when the entry is gone or leads elsewhere now. A file that
  // this file system created is refused (kWriteProtected): an input is
  // never the run's own output. Throws FileSystemError.
  [[nodiscard]] virtual std::unique_ptr<OpenFile> openFound(const FoundEntry& entry, Access access) = 0;
  // Creates a new empty file under exactly `name`, open for reading and
  // writing, only when no entry of that spelling exists (a link, a
  // directory, anything) and never through a link. The file is held under
  // an exclusive lock between runs of this program until it is closed
  // (where the host has locks at all); when another run takes the lock
  // first the creation fails (kWriteProtected). Throws FileSystemError.
  [[nodiscard]] virtual std::unique_ptr<OpenFile> createNew(std::string_view name) = 0;
  // The entry of the ordinary file (not hidden, system or a directory)
  // that `name` matches, and the file it leads to. A name without "*" or "?" matches the entry of its
  // typed spelling, else of its shown one, else the first entry in
  // directory order that differs only in case; a pattern (in the last
  // component only) matches the first ordinary file it fits. A directory
  // that cannot be listed still yields its exact spellings. Nothing when
  // no file matches; throws FileSystemError when a directory of the name is
  // missing, a drive is named or the name is empty.
  [[nodiscard]] virtual std::optional<FoundEntry> findOrdinaryFile(const FileName& name) = 0;
  // Deletes exactly the entry found by findOrdinaryFile, and only while the
  // name still leads to the file the deletion holds (else kWriteProtected,
  // nothing deleted). A link is removed as a link and what it leads to
  // stays: the lock is taken on the file it leads to, and the name must
  // still be that very link; where the host cannot tell the link from its
  // target, it is refused with kAccessDenied. A read-only file is refused
  // with kAccessDenied, a file that another run of this program holds
  // locked with kWriteProtected. Throws FileSystemError.
  virtual void deleteFound(const std::string& hostPath) = 0;
  // True when `name` leads to the same existing file as the found
  // `hostPath` (links followed). Never throws; false when either cannot be
  // resolved or `name` is a pattern.
  [[nodiscard]] virtual bool sameFile(const FileName& name, const std::string& hostPath) noexcept = 0;
};

}  // namespace dorvane::platform

#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/wide_names.h"
#include "platform/windows/win32_error.h"

namespace dorvane::platform {
namespace {

// ---------------------------------------------------------------------------
// Failures.

// A drive prefix ("Q:") that names no drive of this machine. The host
// reports such a name as a missing path; the system tells it apart.
bool namesMissingDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char letter = name[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
  const char root[] = {letter, ':', '\\', '\0'};
  return ::GetDriveTypeA(root) == DRIVE_NO_ROOT_DIR;
}

[[noreturn]] void raise(FileFault fault) { throw FileSystemError(fault); }

// The fault of a host error of an operation on `name`. The host reports a
// missing drive as a missing file or path (or, for a search, as no more
// files); it is told apart here, and only here.
FileFault faultOfError(DWORD error, std::string_view name) {
  const bool missing = error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES;
  if (missing && namesMissingDrive(name)) return FileFault::kNoSuchDrive;
  return faultFromWin32Error(error);
}

// Raises the fault of GetLastError() for an operation on `name`.
[[noreturn]] void raiseLastError(std::string_view name = {}) { raise(faultOfError(::GetLastError(), name)); }

// ---------------------------------------------------------------------------
// Owned host handles.

class Handle {
 public:
  explicit Handle(HANDLE handle) noexcept : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&&) = delete;
  ~Handle() { reset(); }
  [[nodiscard]] HANDLE get() const noexcept { return handle_; }
  [[nodiscard]] bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
  void reset() noexcept {
    if (valid()) ::CloseHandle(handle_);  // a failed close loses nothing the layer could still save
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

struct SearchCloser {
  void operator()(HANDLE search) const noexcept { ::FindClose(search); }
};
using Search = std::unique_ptr<void, SearchCloser>;

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED place{};
  place.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

DWORD transferSize(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 0x7FFFFFFFu)); }

// ---------------------------------------------------------------------------
// Names.

// The part of a name up to its last component: "C:\DIR\" of "C:\DIR\*.BBS",
// "Q:" of "Q:NAME", nothing of "NAME".
std::string_view directoryPart(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos) return name.substr(0, separator + 1);
  if (name.size() >= 2 && name[1] == ':') return name.substr(0, 2);
  return {};
}

bool isOrdinary(DWORD attributes) {
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

bool isReadOnly(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_READONLY) != 0; }

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The identity of the file open on `handle`.
FileIdentity identityOf(const Handle& handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.get(), &info)) raiseLastError();
  return identityOf(info);
}

// ---------------------------------------------------------------------------
// Open files and the file system.

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class WindowsOpenFile final : public OpenFile {
 public:
  // `createdAs`: the name a created file was created under; empty for a
  // file opened otherwise.
  WindowsOpenFile(Handle&& handle, Access access, std::string createdAs = {}) noexcept
      : handle_(std::move(handle)), access_(access), createdAs_(std::move(createdAs)) {}

  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    if (!handle_.valid() || access_ == Access::kWriteOnly) raise(FileFault::kAccessDenied);
    OVERLAPPED place = at(offset);
    DWORD arrived = 0;
    if (!::ReadFile(handle_.get(), buffer.data(), transferSize(buffer.size()), &arrived, &place)) {
      // An offset at or past the end is no failure: nothing arrives.
      if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
      raiseLastError();
    }
    return arrived;
  }

  std::size_t writeAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    if (!handle_.valid() || access_ == Access::kReadOnly) raise(FileFault::kAccessDenied);
    OVERLAPPED place = at(offset);
    DWORD accepted = 0;
    if (!::WriteFile(handle_.get(), bytes.data(), transferSize(bytes.size()), &accepted, &place)) {
      // A disk that filled up within this write keeps what it took.
      const DWORD error = ::GetLastError();
      if (accepted > 0 && (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)) return accepted;
      raiseLastError();
    }
    return accepted;
  }

  std::uint64_t size() override {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle_.get(), &size)) raiseLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  void close() noexcept override { handle_.reset(); }

  void checkStillNamed() override {
    if (createdAs_.empty()) return;
    // Attributes only: no sharing mode of the file's own handle refuses it.
    const Handle named(::CreateFileW(wideName(createdAs_).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                     nullptr));
    if (!named.valid()) {
      const FileFault fault = faultOfError(::GetLastError(), createdAs_);
      raise(fault == FileFault::kPathNotFound ? FileFault::kNotFound : fault);
    }
    if (!(identityOf(named) == identityOf(handle_))) raise(FileFault::kWriteProtected);
  }

 private:
  Handle handle_;
  Access access_;
  std::string createdAs_;
};

DWORD desiredAccess(Access access) {
  switch (access) {
    case Access::kReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    case Access::kWriteOnly:
      return GENERIC_WRITE;
    case Access::kReadOnly:
      break;
  }
  return GENERIC_READ;
}

// How long a creation waits at most for a name pending deletion, and how
// often it looks again meanwhile.
constexpr DWORD kDeletePendingMilliseconds = 500;
constexpr DWORD kDeletePendingStepMilliseconds = 5;

// After a failed creation: true when the failure may be a name whose
// deletion is still pending. Windows refuses such a name with access
// denied; wine shows it as still there (file exists), which is only looked
// at again where this run itself has just deleted that name.
bool mayBeDeletePending(const std::string& path, bool deletedHere) {
  const DWORD error = ::GetLastError();
  bool pending = false;
  if (error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = ::GetFileAttributesW(wideName(path).c_str());
    pending = attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  } else if (error == ERROR_FILE_EXISTS) {
    pending = deletedHere;
  }
  // The last error stays the creation's, for the report.
  ::SetLastError(error);
  return pending;
}

class WindowsFileSystem final : public FileSystem {
 public:
  // Names go to the wide functions: a typed name as the UTF-8 of its
  // characters, a shown one as code page 437 (see wideName).
  WindowsFileSystem() noexcept = default;

  std::unique_ptr<OpenFile> openExisting(const FileName& name, Access access) override {
    // Names match without regard to case here: the typed spelling finds
    // what every other spelling would.
    const std::string path(name.typedOrShown());
    return openedFile(path, access, nullptr);
  }

  std::unique_ptr<OpenFile> openFound(const FoundEntry& entry, Access access) override {
    return openedFile(entry.hostPath, access, &entry.identity);
  }

  std::unique_ptr<OpenFile> createNew(std::string_view name) override {
    const std::string path(name);
    // CREATE_NEW: only where no entry of that name exists, a link included,
    // which is never followed. Shared for reading only: another run can
    // neither write nor delete the output while this one has it open.
    const std::wstring wide = wideName(path);
    const auto create = [&] {
      return ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    };
    const bool deletedHere = equalIgnoringAsciiCase(path, lastDeleted_);
    HANDLE created = create();
    // Right after another run deleted a file of this name, the name may
    // still be pending deletion and refuse every creation (access denied)
    // until that run's handle is closed: looked at again for a short while.
    for (DWORD waited = 0; created == INVALID_HANDLE_VALUE && waited < kDeletePendingMilliseconds &&
                           mayBeDeletePending(path, deletedHere);
         waited += kDeletePendingStepMilliseconds) {
      ::Sleep(kDeletePendingStepMilliseconds);
      created = create();
    }
    Handle handle(created);
    if (!handle.valid()) raiseLastError(name);
    created_.push_back(identityOf(handle));
    return std::make_unique<WindowsOpenFile>(std::move(handle), Access::kReadWrite, path);
  }

  std::optional<FoundEntry> findOrdinaryFile(const FileName& name) override {
    const std::string pattern(name.typedOrShown());
    if (pattern.empty()) raise(FileFault::kNotFound);
    // The system's own search: its wildcards, and names matched without
    // regard to case.
    WIN32_FIND_DATAW entry{};
    Search search(::FindFirstFileW(wideName(pattern).c_str(), &entry));
    if (search.get() == INVALID_HANDLE_VALUE) {
      search.release();
      // No match is an empty answer, not a failed search.
      const FileFault fault = faultOfError(::GetLastError(), pattern);
      if (fault == FileFault::kNotFound) return std::nullopt;
      raise(fault);
    }
    do {
      const std::wstring_view entryName(entry.cFileName);
      if (entryName == L"." || entryName == L".." || !isOrdinary(entry.dwFileAttributes)) continue;
      std::string path = std::string(directoryPart(pattern)) + utf8Name(entryName);
      // The file the entry leads to, by the means the deletion and the
      // comparison of names use. One that is gone already is no match.
      BY_HANDLE_FILE_INFORMATION info{};
      if (!identify(path, info)) continue;
      return FoundEntry{std::move(path), identityOf(info)};
    } while (::FindNextFileW(search.get(), &entry));
    return std::nullopt;
  }

  void deleteFound(const std::string& hostPath) override {
    // The entry itself, never what a link leads to: DELETE on a handle
    // opened on the reparse point. The output of a run that is still going
    // is open without FILE_SHARE_DELETE: this open is refused with a sharing
    // violation (70).
    const Handle entry(::CreateFileW(wideName(hostPath).c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                     nullptr));
    if (!entry.valid()) raiseLastError(hostPath);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(entry.get(), &info)) raiseLastError(hostPath);
    const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!isOrdinary(info.dwFileAttributes) || isReadOnly(info.dwFileAttributes)) raise(FileFault::kAccessDenied);
    // A link that the host does not show as a reparse point (wine's view of
    // a Unix symbolic link: attributes and file index are the target's) is
    // told by where the handle really is: not the entry of that name in its
    // directory. What such a handle would delete is the target, so nothing
    // is deleted; nor where the host cannot say where the handle is.
    if (!link && !isTheEntryItself(entry, hostPath)) raise(FileFault::kAccessDenied);
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    if (!::SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition, sizeof disposition)) {
      raiseLastError(hostPath);
    }
    lastDeleted_ = hostPath;
  }

  bool sameFile(const FileName& name, const std::string& hostPath) noexcept override {
    try {
      BY_HANDLE_FILE_INFORMATION first{};
      BY_HANDLE_FILE_INFORMATION second{};
      if (!identify(name.typedOrShown(), first) || !identify(hostPath, second)) return false;
      return sameIdentity(first, second);
    } catch (...) {
      return false;
    }
  }

 private:
  // Opens `path` (links followed) for `access` as a regular disk file;
  // with `seen`, only while it is still the file of that identity, and
  // never a file that this file system created.
  std::unique_ptr<OpenFile> openedFile(const std::string& path, Access access, const FileIdentity* seen) {
    // Inputs are shared without restriction: another program may go on
    // using a user log while it is read.
    Handle handle(::CreateFileW(wideName(path).c_str(), desiredAccess(access), kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
      const FileFault fault = faultOfError(::GetLastError(), path);
      // A found entry gone, or a directory on its way gone: not found.
      if (seen != nullptr && fault == FileFault::kPathNotFound) raise(FileFault::kNotFound);
      raise(fault);
    }
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK) raise(FileFault::kAccessDenied);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle.get(), &info)) raiseLastError(path);
    if (seen != nullptr) {
      const FileIdentity opened = identityOf(info);
      for (const FileIdentity& output : created_) {
        if (opened == output) raise(FileFault::kWriteProtected);
      }
      if (!(opened == *seen)) raise(FileFault::kNotFound);
    }
    // A read-only file is never written, even where the host would let this
    // process write it (an administrator's, or under an emulation layer).
    if (access != Access::kReadOnly && isReadOnly(info.dwFileAttributes)) raise(FileFault::kAccessDenied);
    return std::make_unique<WindowsOpenFile>(std::move(handle), access);
  }

  // The name that this host deleted last: its creation may find it still
  // pending deletion.
  std::string lastDeleted_;
  // The files this file system created: the run's outputs, never an input.
  std::vector<FileIdentity> created_;

  static bool sameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
  }

  // True when `entry`, opened by `hostPath` without following a reparse
  // point, is the directory entry of that name itself: its final path is
  // the final path of the directory the name is in, then the name's last
  // component.
  static bool isTheEntryItself(const Handle& entry, const std::string& hostPath) {
    const std::string_view directory = directoryPart(hostPath);
    std::string directoryName(directory.empty() ? "." : directory);
    const char end = directoryName.back();
    if (end == ':' || end == '\\' || end == '/') directoryName += '.';
    const Handle parent(::CreateFileW(wideName(directoryName).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!parent.valid()) return false;
    const std::optional<std::string> where = finalPathOf(entry);
    const std::optional<std::string> within = finalPathOf(parent);
    if (!where || !within) return false;
    const std::string named = *within + (within->back() == '\\' ? "" : "\\") + hostPath.substr(directory.size());
    return equalIgnoringAsciiCase(*where, named);
  }

  static std::optional<std::string> finalPathOf(const Handle& handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (length == 0) return std::nullopt;
      if (length < path.size()) {
        path.resize(length);
        return utf8Name(path);
      }
      path.resize(length + 1);
    }
  }

  static bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return upper(x) == upper(y); });
  }

  // The volume and file index of the file a name leads to (through links).
  static bool identify(std::string_view name, BY_HANDLE_FILE_INFORMATION& info) {
    if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
    const std::string path(name);
    const Handle handle(::CreateFileW(wideName(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle.valid() && ::GetFileInformationByHandle(handle.get(), &info);
  }
};

}  // namespace

std::unique_ptr<FileSystem> makeWindowsFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace dorvane::platform

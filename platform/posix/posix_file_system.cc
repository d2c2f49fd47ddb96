#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <utility>

#include "platform/posix/system_name.h"
#include "platform/posix/wildcard_match.h"

namespace dorvane::platform {

FileFault faultFromErrno(int error) noexcept {
  switch (error) {
    case ENOENT:
      return FileFault::kNotFound;
    case ENOTDIR:
      return FileFault::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:  // creation only: an entry (perhaps a dangling link) is in the way
    case ENXIO:   // a FIFO without a reader, a socket, a device without its unit
    case ENODEV:
    case EOPNOTSUPP:
      return FileFault::kAccessDenied;
    case EROFS:
    case ETXTBSY:
      return FileFault::kWriteProtected;
    case EMFILE:
    case ENFILE:
      return FileFault::kTooManyOpen;
    case ENOMEM:
      return FileFault::kOutOfMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the process's file-size limit: as good as a full disk
      return FileFault::kDiskFull;
    case EIO:
      return FileFault::kDeviceFailure;
    default:
      return FileFault::kOther;
  }
}

namespace {

[[noreturn]] void raise(FileFault fault) { throw FileSystemError(fault); }
[[noreturn]] void raiseErrno(int error) { throw FileSystemError(faultFromErrno(error)); }

// ---------------------------------------------------------------------------
// Owned host handles.

class Descriptor {
 public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() { reset(); }
  [[nodiscard]] int get() const noexcept { return fd_; }
  void reset() noexcept {
    if (fd_ >= 0) ::close(fd_);  // a failed close loses nothing the layer could still save
    fd_ = -1;
  }

 private:
  int fd_;
};

struct DirectoryCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

Directory openDirectory(const std::string& path) {
  Directory dir(::opendir(path.c_str()));
  if (!dir) raiseErrno(errno);
  return dir;
}

// Calls `visit(name)` for every entry of `dir` except "." and "..", in
// directory order, until it returns true.
template <class Visit>
void forEachEntry(const Directory& dir, Visit visit) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) raiseErrno(errno);
      return;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (visit(name)) return;
  }
}

// ---------------------------------------------------------------------------
// Names: the system's form onto host paths.

std::string joinPath(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path.append(name);
  return path;
}

bool statOf(const std::string& path, struct stat& st, bool followLinks) {
  return (followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return statOf(path, st, true) && S_ISDIR(st.st_mode);
}

// The first entry of `dir`, in directory order, whose name equals `name`
// without regard to case and which `accept` takes.
template <class Accept>
std::optional<std::string> findIgnoringCase(const std::string& dir, std::string_view name, Accept accept) {
  std::optional<std::string> found;
  const Directory handle = openDirectory(dir);
  forEachEntry(handle, [&](std::string_view entry) {
    if (!equalIgnoringCase(entry, name)) return false;
    std::string path = joinPath(dir, entry);
    if (!accept(path)) return false;
    found = std::move(path);
    return true;
  });
  return found;
}

// The host path of the directory that holds the name's last component. A
// component that is missing, or that is not a directory, is kPathNotFound.
std::string resolveDirectory(const SystemName& parts) {
  std::string dir = parts.fromRoot ? "/" : ".";
  for (const std::string_view component : parts.directories) {
    std::string exact = joinPath(dir, component);
    if (component == "." || component == "..") {
      dir = std::move(exact);
      continue;
    }
    struct stat st {};
    if (statOf(exact, st, true)) {
      if (!S_ISDIR(st.st_mode)) raise(FileFault::kPathNotFound);
      dir = std::move(exact);
      continue;
    }
    if (errno != ENOENT) raiseErrno(errno);
    std::optional<std::string> other = findIgnoringCase(dir, component, isDirectory);
    if (!other) raise(FileFault::kPathNotFound);
    dir = std::move(*other);
  }
  return dir;
}

// The host path of the entry that the last component names: its exact
// spelling when an entry of that spelling exists (of any kind, a dangling
// link too), else the first entry that differs only in case, else the
// spelling as given (for a new file).
std::string resolveEntry(const std::string& dir, std::string_view last) {
  std::string exact = joinPath(dir, last);
  struct stat st {};
  if (statOf(exact, st, false)) return exact;
  if (errno != ENOENT) raiseErrno(errno);
  std::optional<std::string> other = findIgnoringCase(dir, last, [](const std::string&) { return true; });
  return other ? std::move(*other) : std::move(exact);
}

std::string resolveName(std::string_view name) {
  const SystemName parts = splitSystemName(name);
  // A name that ends in a separator names a directory, never a file.
  if (parts.last.empty()) raise(FileFault::kAccessDenied);
  return resolveEntry(resolveDirectory(parts), parts.last);
}

bool isHidden(std::string_view entry) { return !entry.empty() && entry.front() == '.'; }
bool isReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// ---------------------------------------------------------------------------
// SIGXFSZ: ignored while any host file system exists.

class FileSizeSignalGuard {
 public:
  FileSizeSignalGuard() noexcept {
    if (users_++ > 0) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &saved_);
  }
  FileSizeSignalGuard(const FileSizeSignalGuard&) = delete;
  FileSizeSignalGuard& operator=(const FileSizeSignalGuard&) = delete;
  ~FileSizeSignalGuard() {
    if (--users_ > 0) return;
    ::sigaction(SIGXFSZ, &saved_, nullptr);
  }

 private:
  // The program is single-threaded; plain counts are enough.
  static inline int users_ = 0;
  static inline struct sigaction saved_ {};
};

// ---------------------------------------------------------------------------
// Open files and the file system.

class PosixOpenFile final : public OpenFile {
 public:
  PosixOpenFile(Descriptor&& fd, Access access) noexcept : fd_(std::move(fd)), access_(access) {}

  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    if (fd_.get() < 0 || access_ == Access::kWriteOnly) raise(FileFault::kAccessDenied);
    for (;;) {
      const ssize_t n = ::pread(fd_.get(), buffer.data(), buffer.size(), static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) raiseErrno(errno);
    }
  }

  std::size_t writeAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    if (fd_.get() < 0 || access_ == Access::kReadOnly) raise(FileFault::kAccessDenied);
    for (;;) {
      const ssize_t n = ::pwrite(fd_.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) raiseErrno(errno);
    }
  }

  std::uint64_t size() override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) raiseErrno(errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void close() noexcept override { fd_.reset(); }

 private:
  Descriptor fd_;
  Access access_;
};

int openFlags(Access access) {
  switch (access) {
    case Access::kReadWrite:
      return O_RDWR;
    case Access::kWriteOnly:
      return O_WRONLY;
    case Access::kReadOnly:
      break;
  }
  return O_RDONLY;
}

int openRetrying(const std::string& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<OpenFile> openExisting(std::string_view name, Access access) override {
    const std::string path = resolveName(name);
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused below like every other file that is not regular.
    Descriptor fd(openRetrying(path, openFlags(access) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) raiseErrno(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) raiseErrno(errno);
    if (!S_ISREG(st.st_mode)) raise(FileFault::kAccessDenied);
    if (access != Access::kReadOnly && isReadOnly(st)) raise(FileFault::kAccessDenied);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) raiseErrno(errno);
    return std::make_unique<PosixOpenFile>(std::move(fd), access);
  }

  std::unique_ptr<OpenFile> createNew(std::string_view name) override {
    const std::string path = resolveName(name);
    // O_EXCL: only where no entry of that name exists. It never follows a
    // link, so a dangling link in the way fails with EEXIST (kAccessDenied)
    // instead of creating a file wherever the link points.
    Descriptor fd(openRetrying(path, O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd.get() < 0) raiseErrno(errno);
    return std::make_unique<PosixOpenFile>(std::move(fd), Access::kReadWrite);
  }

  std::vector<std::string> findOrdinaryFiles(std::string_view pattern, std::size_t limit) override {
    if (pattern.empty()) raise(FileFault::kNotFound);
    const SystemName parts = splitSystemName(pattern);
    const std::string dir = resolveDirectory(parts);
    std::vector<std::string> found;
    if (parts.last.empty() || limit == 0) return found;
    const Directory handle = openDirectory(dir);
    forEachEntry(handle, [&](std::string_view entry) {
      if (isHidden(entry) || !matchesWildcard(parts.last, entry)) return false;
      struct stat st {};
      // Follows links; a dangling one is no file at all.
      if (::fstatat(dirfd(handle.get()), entry.data(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
      found.push_back(joinPath(dir, entry));
      return found.size() >= limit;
    });
    return found;
  }

  void deleteFound(const std::string& hostPath) override {
    struct stat st {};
    if (!statOf(hostPath, st, true)) raiseErrno(errno);
    if (!S_ISREG(st.st_mode) || isReadOnly(st)) raise(FileFault::kAccessDenied);
    if (::unlink(hostPath.c_str()) != 0) raiseErrno(errno);
  }

  bool sameFile(std::string_view a, std::string_view b) noexcept override {
    try {
      if (a.empty() || b.empty() || hasWildcard(a) || hasWildcard(b)) return false;
      struct stat first {};
      struct stat second {};
      if (!statOf(resolveName(a), first, true) || !statOf(resolveName(b), second, true)) return false;
      return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    } catch (...) {
      return false;
    }
  }

 private:
  FileSizeSignalGuard signalGuard_;
};

}  // namespace

std::unique_ptr<FileSystem> makePosixFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace dorvane::platform

#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/locale_text.h"
#include "platform/posix/signal_action.h"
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

int openRetrying(int base, const std::string& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::openat(base, path.c_str(), flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// flock's answers that say the file system offers no locks at all, as
// opposed to a lock that another run holds. EBADF on a descriptor that is
// open: a file system that emulates flock with record locks (NFS) and
// wants a writable descriptor for an exclusive one, which a file that can
// only be read cannot give.
bool meansNoLocksHere(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == EBADF;
}

FileIdentity identityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The identity of the file open on `fd`.
FileIdentity identityOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) raiseErrno(errno);
  return identityOf(st);
}

// True when `path` (links not followed) is still the file open on `fd`.
bool stillNamed(int base, const std::string& path, int fd) {
  struct stat mine {};
  struct stat named {};
  if (::fstat(fd, &mine) != 0) raiseErrno(errno);
  if (::fstatat(base, path.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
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
// Names: the system's form onto host paths, relative to the directory the
// program started in.

std::string joinPath(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path.append(name);
  return path;
}

bool isHidden(std::string_view entry) { return !entry.empty() && entry.front() == '.'; }
bool isReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// The spellings to try for one component, most exact first: as typed, then
// as shown when that differs.
std::vector<std::string_view> spellings(std::string_view typed, std::string_view shown) {
  std::vector<std::string_view> tries{typed};
  if (shown != typed) tries.push_back(shown);
  return tries;
}

// Cuts `typed` into the components that `shown` was cut into: both have
// the same length and their separators stand at the same places.
std::string_view sameSlice(std::string_view shown, std::string_view part, std::string_view typed) {
  return typed.substr(static_cast<std::size_t>(part.data() - shown.data()), part.size());
}

class HostNames {
 public:
  explicit HostNames(int base) noexcept : base_(base) {}

  bool statOf(const std::string& path, struct stat& st, bool followLinks) const {
    return ::fstatat(base_, path.c_str(), &st, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
  }

  bool isDirectory(const std::string& path) const {
    struct stat st {};
    return statOf(path, st, true) && S_ISDIR(st.st_mode);
  }

  // The entries of `dir`; nothing at all when it cannot be listed (a
  // directory without read permission still yields its exact names).
  Directory openDirectory(const std::string& path) const {
    const int fd = openRetrying(base_, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Directory();
    Directory dir(::fdopendir(fd));
    if (!dir) ::close(fd);
    return dir;
  }

  // The first entry of `dir`, in directory order, whose name equals `name`
  // without regard to case and which `accept` takes.
  template <class Accept>
  std::optional<std::string> findIgnoringCase(const std::string& dir, std::string_view name, Accept accept) const {
    std::optional<std::string> found;
    const Directory handle = openDirectory(dir);
    if (!handle) return found;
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
  std::string resolveDirectory(const SystemName& shownParts, const FileName& name) const {
    const std::string_view typed = name.typedOrShown();
    std::string dir = shownParts.fromRoot ? "/" : ".";
    for (const std::string_view component : shownParts.directories) {
      if (component == "." || component == "..") {
        dir = joinPath(dir, component);
        continue;
      }
      dir = resolveDirectoryComponent(dir, sameSlice(name.shown, component, typed), component);
    }
    return dir;
  }

  // The host path of the entry that the last component names: the first of
  // its spellings that exists (of any kind, a dangling link too), else the
  // first entry that differs only in case, else the shown spelling (for a
  // new file).
  std::string resolveEntry(const std::string& dir, std::string_view typed, std::string_view shown) const {
    for (const std::string_view spelling : spellings(typed, shown)) {
      std::string exact = joinPath(dir, spelling);
      struct stat st {};
      if (statOf(exact, st, false)) return exact;
      if (errno != ENOENT) raiseErrno(errno);
    }
    std::optional<std::string> other = findIgnoringCase(dir, shown, [](const std::string&) { return true; });
    return other ? std::move(*other) : joinPath(dir, shown);
  }

  std::string resolveName(const FileName& name) const {
    const SystemName parts = splitSystemName(name.shown);
    // A name that ends in a separator names a directory, never a file.
    if (parts.last.empty()) raise(FileFault::kAccessDenied);
    const std::string dir = resolveDirectory(parts, name);
    return resolveEntry(dir, sameSlice(name.shown, parts.last, name.typedOrShown()), parts.last);
  }

  // The ordinary file that the last component names or, as a pattern,
  // matches, with the file it leads to; see FileSystem::findOrdinaryFile.
  std::optional<FoundEntry> findOrdinary(const std::string& dir, std::string_view typed, std::string_view shown) const {
    FileIdentity seen;
    const auto ordinary = [this, &seen](const std::string& path) {
      struct stat st {};
      // Follows links; a dangling one is no file at all.
      if (!statOf(path, st, true) || !S_ISREG(st.st_mode)) return false;
      seen = identityOf(st);
      return true;
    };
    const auto entryOf = [&seen](std::optional<std::string> path) -> std::optional<FoundEntry> {
      if (!path) return std::nullopt;
      return FoundEntry{std::move(*path), seen};
    };
    if (!hasWildcard(shown)) {
      if (isHidden(shown)) return std::nullopt;
      for (const std::string_view spelling : spellings(typed, shown)) {
        std::string exact = joinPath(dir, spelling);
        if (ordinary(exact)) return entryOf(std::move(exact));
      }
      return entryOf(findIgnoringCase(dir, shown, ordinary));
    }
    std::optional<std::string> found;
    const Directory handle = openDirectory(dir);
    if (!handle) return std::nullopt;
    forEachEntry(handle, [&](std::string_view entry) {
      if (isHidden(entry) || !matchesWildcard(shown, entry)) return false;
      std::string path = joinPath(dir, entry);
      if (!ordinary(path)) return false;
      found = std::move(path);
      return true;
    });
    return entryOf(std::move(found));
  }

 private:
  std::string resolveDirectoryComponent(const std::string& dir, std::string_view typed, std::string_view shown) const {
    for (const std::string_view spelling : spellings(typed, shown)) {
      std::string exact = joinPath(dir, spelling);
      struct stat st {};
      if (statOf(exact, st, true)) {
        if (!S_ISDIR(st.st_mode)) raise(FileFault::kPathNotFound);
        return exact;
      }
      if (errno != ENOENT) raiseErrno(errno);
    }
    std::optional<std::string> other =
        findIgnoringCase(dir, shown, [this](const std::string& path) { return isDirectory(path); });
    if (!other) raise(FileFault::kPathNotFound);
    return std::move(*other);
  }

  int base_;
};

// ---------------------------------------------------------------------------
// SIGXFSZ: ignored while any host file system exists, so that a file grown
// past the size limit fails as a write, reported as such. Its one owner:
// the terminal session leaves it alone.

class FileSizeSignalGuard {
 public:
  FileSizeSignalGuard() noexcept {
    if (users_++ == 0) ignored_ = ScopedSignalAction(SIGXFSZ, SIG_IGN);
  }
  FileSizeSignalGuard(const FileSizeSignalGuard&) = delete;
  FileSizeSignalGuard& operator=(const FileSizeSignalGuard&) = delete;
  ~FileSizeSignalGuard() {
    if (--users_ == 0) ignored_.restore();
  }

 private:
  // The program is single-threaded; plain counts are enough.
  static inline int users_ = 0;
  static inline ScopedSignalAction ignored_;
};

// ---------------------------------------------------------------------------
// Open files and the file system.

// Where a created file was created: the directory its name is taken from
// and the name. An opened file has no such name (an empty path).
struct CreatedName {
  int base = AT_FDCWD;
  std::string path;
};

class PosixOpenFile final : public OpenFile {
 public:
  PosixOpenFile(Descriptor&& fd, Access access, CreatedName createdAs = {}) noexcept
      : fd_(std::move(fd)),
        readFrom_(access != Access::kWriteOnly ? fd_.get() : kNoDescriptor),
        writeTo_(access != Access::kReadOnly ? fd_.get() : kNoDescriptor),
        createdAs_(std::move(createdAs)) {}

  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    const auto transfer = [&] { return ::pread(readFrom_, buffer.data(), buffer.size(), static_cast<off_t>(offset)); };
    const ssize_t n = transfer();
    // The whole of it came: one compare, and a caller that checks for a
    // short count sees the constant it asked for.
    if (static_cast<std::size_t>(n) == buffer.size()) return buffer.size();
    return settled(n, readFrom_, transfer);
  }

  std::size_t writeAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    const auto transfer = [&] { return ::pwrite(writeTo_, bytes.data(), bytes.size(), static_cast<off_t>(offset)); };
    const ssize_t n = transfer();
    if (static_cast<std::size_t>(n) == bytes.size()) return bytes.size();  // all of it, as with reads
    return settled(n, writeTo_, transfer);
  }

  std::uint64_t size() override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) raiseErrno(errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  void close() noexcept override {
    fd_.reset();
    readFrom_ = writeTo_ = kNoDescriptor;
  }

  void checkStillNamed() override {
    if (createdAs_.path.empty()) return;
    struct stat named {};
    if (::fstatat(createdAs_.base, createdAs_.path.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) raise(FileFault::kNotFound);
      raiseErrno(errno);
    }
    if (!(identityOf(named) == identityOf(fd_.get()))) raise(FileFault::kWriteProtected);
  }

 private:
  // What a transfer that did not move everything comes to: its short count,
  // or, when a signal interrupted it, what the next attempt comes to; else
  // the failure raised.
  template <class Transfer>
  static std::size_t settled(ssize_t n, int fd, Transfer again) {
    for (;; n = again()) {
      if (n >= 0) return static_cast<std::size_t>(n);
      if (fd == kNoDescriptor) raise(FileFault::kAccessDenied);
      if (errno != EINTR) raiseErrno(errno);
    }
  }

  // No descriptor at all: the host refuses a transfer on it (EBADF) without
  // touching anything, and that refusal is the file's access denied.
  static constexpr int kNoDescriptor = -1;

  Descriptor fd_;
  // The descriptor for each direction it was opened for, while it is open:
  // a transfer loads one value and needs no test of its own in front.
  int readFrom_;
  int writeTo_;
  CreatedName createdAs_;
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

// A name's shown spelling as this host spells it: the run shows names in
// code page 437, the host's names are in the locale's codeset.
struct HostSpelling {
  explicit HostSpelling(const FileName& name)
      : shown(hostSpellingOf(name.shown, name.typedOrShown())), typed(name.typed) {}
  [[nodiscard]] FileName view() const noexcept { return {shown, typed}; }
  std::string shown;
  std::string_view typed;
};

// The directory the program started in, held open so that every relative
// name means the same directory for the whole run. O_PATH: a directory the
// program may enter but not list will do.
Descriptor openStartDirectory() {
  Descriptor dir(openRetrying(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) raiseErrno(errno);
  return dir;
}

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(PosixSeams seams)
      : seams_(std::move(seams)), start_(openStartDirectory()), names_(start_.get()) {}

  std::unique_ptr<OpenFile> openExisting(const FileName& shownName, Access access) override {
    const HostSpelling name(shownName);
    const std::string path = names_.resolveName(name.view());
    // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
    // is then refused below like every other file that is not regular.
    Descriptor fd(openRetrying(start_.get(), path, openFlags(access) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
      // A dangling link is an entry in the way, not a missing file: the
      // caller must not create a file in its place.
      struct stat st {};
      if (errno == ENOENT && names_.statOf(path, st, false)) raise(FileFault::kAccessDenied);
      raiseErrno(errno);
    }
    return openedFile(std::move(fd), access);
  }

  std::unique_ptr<OpenFile> openFound(const FoundEntry& entry, Access access) override {
    // Links followed, as the look-up followed them.
    Descriptor fd(openRetrying(start_.get(), entry.hostPath, openFlags(access) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
      // The entry, or a directory or link on its way, is gone.
      if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) raise(FileFault::kNotFound);
      raiseErrno(errno);
    }
    const FileIdentity opened = identityOf(fd.get());
    for (const FileIdentity& output : created_) {
      if (opened == output) raise(FileFault::kWriteProtected);
    }
    if (!(opened == entry.identity)) raise(FileFault::kNotFound);
    return openedFile(std::move(fd), access);
  }

  std::unique_ptr<OpenFile> createNew(std::string_view name) override {
    const FileName exact{name, name};
    const SystemName parts = splitSystemName(name);
    if (parts.last.empty()) raise(FileFault::kAccessDenied);
    const std::string path = joinPath(names_.resolveDirectory(parts, exact), parts.last);
    // O_EXCL with O_NOFOLLOW: only where no entry of that spelling exists,
    // so a link planted there (dangling or not), a directory, a FIFO or
    // another run's output refuses the creation (EEXIST: kAccessDenied) and
    // nothing is written anywhere else.
    Descriptor fd(
        openRetrying(start_.get(), path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666));
    if (fd.get() < 0) raiseErrno(errno);
    // A second run that asks to delete this file tries the same lock and
    // is refused while this one holds it.
    lockExclusively(fd.get());
    // One that took the lock in the instant before this one may have
    // deleted the file already: writing on into it would be lost.
    if (!stillNamed(start_.get(), path, fd.get())) raise(FileFault::kWriteProtected);
    created_.push_back(identityOf(fd.get()));
    return std::make_unique<PosixOpenFile>(std::move(fd), Access::kReadWrite, CreatedName{start_.get(), path});
  }

  std::optional<FoundEntry> findOrdinaryFile(const FileName& shownName) override {
    if (shownName.shown.empty()) raise(FileFault::kNotFound);
    const HostSpelling host(shownName);
    const FileName name = host.view();
    const SystemName parts = splitSystemName(name.shown);
    const std::string dir = names_.resolveDirectory(parts, name);
    if (parts.last.empty()) return std::nullopt;
    return names_.findOrdinary(dir, sameSlice(name.shown, parts.last, name.typedOrShown()), parts.last);
  }

  void deleteFound(const std::string& hostPath) override {
    // O_NOFOLLOW: the entry itself, never what a link leads to.
    Descriptor fd = openToLock(hostPath, O_NOFOLLOW);
    if (fd.get() < 0) {
      if (errno != ELOOP) raiseErrno(errno);
      deleteLink(hostPath);
      return;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) raiseErrno(errno);
    if (!S_ISREG(st.st_mode) || isReadOnly(st)) raise(FileFault::kAccessDenied);
    // Another run's output is locked by that run: refused, nothing deleted.
    // The lock is held until the entry is gone.
    lockExclusively(fd.get());
    // Between the open and the lock another run may have deleted this file
    // and created and locked its own output under the name: the name is
    // removed only while it still leads to the file locked here.
    duringDeletion(DeletionStage::kLocked);
    if (!stillNamed(start_.get(), hostPath, fd.get())) raise(FileFault::kWriteProtected);
    duringDeletion(DeletionStage::kChecked);
    if (!stillNamed(start_.get(), hostPath, fd.get())) raise(FileFault::kWriteProtected);
    if (::unlinkat(start_.get(), hostPath.c_str(), 0) != 0) raiseErrno(errno);
  }

  bool sameFile(const FileName& name, const std::string& hostPath) noexcept override {
    try {
      if (name.shown.empty() || hasWildcard(name.shown)) return false;
      struct stat first {};
      struct stat second {};
      const HostSpelling host(name);
      if (!names_.statOf(names_.resolveName(host.view()), first, true) || !names_.statOf(hostPath, second, true)) {
        return false;
      }
      return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    } catch (...) {
      return false;
    }
  }

 private:
  // A file open so that it can be locked: for reading and writing where the
  // file allows that, as a file system that emulates flock with record
  // locks needs for an exclusive lock; else for reading only. A failure
  // leaves errno as the open set it.
  Descriptor openToLock(const std::string& hostPath, int flags) const {
    const int common = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    Descriptor fd(openRetrying(start_.get(), hostPath, O_RDWR | common));
    if (fd.get() >= 0) return fd;
    if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY) return fd;
    return Descriptor(openRetrying(start_.get(), hostPath, O_RDONLY | common));
  }

  // A link: removed as a link, and the file it leads to is untouched. The
  // lock is the one a regular file takes, on the file the link leads to, so
  // that another run deleting the same link waits its turn; and the name
  // must still be this very link (and lead to the locked file) when it is
  // removed, else another run has put its output there meanwhile.
  void deleteLink(const std::string& hostPath) const {
    // The link itself, held open (O_PATH) so that its inode cannot pass to
    // another entry while the deletion looks at the name.
    const Descriptor link(openRetrying(start_.get(), hostPath, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (link.get() < 0) raiseErrno(errno);
    struct stat held {};
    if (::fstat(link.get(), &held) != 0) raiseErrno(errno);
    // The name was a link when it was opened; something else now.
    if (!S_ISLNK(held.st_mode)) raise(FileFault::kWriteProtected);
    const Descriptor target = openToLock(hostPath, 0);
    if (target.get() < 0) raiseErrno(errno);
    struct stat st {};
    if (::fstat(target.get(), &st) != 0) raiseErrno(errno);
    if (!S_ISREG(st.st_mode)) raise(FileFault::kAccessDenied);
    lockExclusively(target.get());
    const auto stillThatLink = [&] {
      return stillNamed(start_.get(), hostPath, link.get()) && stillLeadsTo(hostPath, target.get());
    };
    duringDeletion(DeletionStage::kLocked);
    if (!stillThatLink()) raise(FileFault::kWriteProtected);
    duringDeletion(DeletionStage::kChecked);
    if (!stillThatLink()) raise(FileFault::kWriteProtected);
    if (::unlinkat(start_.get(), hostPath.c_str(), 0) != 0) raiseErrno(errno);
  }

  // True when `hostPath`, links followed, leads to the file open on `fd`.
  bool stillLeadsTo(const std::string& hostPath, int fd) const {
    struct stat named {};
    return names_.statOf(hostPath, named, true) && identityOf(named) == identityOf(fd);
  }

  // The open file of a descriptor just opened, once it is known to be a
  // regular file that allows the access asked for.
  static std::unique_ptr<OpenFile> openedFile(Descriptor&& fd, Access access) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) raiseErrno(errno);
    if (!S_ISREG(st.st_mode)) raise(FileFault::kAccessDenied);
    if (access != Access::kReadOnly && isReadOnly(st)) raise(FileFault::kAccessDenied);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) raiseErrno(errno);
    return std::make_unique<PosixOpenFile>(std::move(fd), access);
  }

  // Takes the lock that marks a file as a running merge's, without waiting.
  // Another run holding it is a lock violation; a file system without locks
  // leaves the file unlocked.
  void lockExclusively(int fd) const {
    for (;;) {
      const int result = seams_.lock ? seams_.lock(fd, LOCK_EX | LOCK_NB) : ::flock(fd, LOCK_EX | LOCK_NB);
      if (result == 0) return;
      if (errno == EWOULDBLOCK) raise(FileFault::kWriteProtected);
      if (meansNoLocksHere(errno)) return;
      if (errno != EINTR) raiseErrno(errno);
    }
  }

  void duringDeletion(DeletionStage stage) const {
    if (seams_.duringDeletion) seams_.duringDeletion(stage);
  }

  FileSizeSignalGuard signalGuard_;
  PosixSeams seams_;
  Descriptor start_;
  HostNames names_;
  // The files this file system created: the run's outputs, never an input.
  std::vector<FileIdentity> created_;
};

}  // namespace

std::unique_ptr<FileSystem> makePosixFileSystem(PosixSeams seams) {
  return std::make_unique<PosixFileSystem>(std::move(seams));
}

}  // namespace dorvane::platform

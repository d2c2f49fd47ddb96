// The real host file system on POSIX. Names of the system's form are matched
// against the host directories by the spelling the operator typed, then by
// the upper-cased one, then without regard to case, so that "USERLOG.BBS"
// finds "userlog.bbs"; names are compared in the locale's codeset, case
// being the code page's upper-casing (locale_text.h). Relative names are taken from the
// directory the program started in, held open from the start.
//
// What the system's file kinds are here:
//   ordinary   a regular file (a symbolic link to one counts);
//   hidden     a name that begins with ".";
//   system     anything neither a regular file nor a directory (device,
//              FIFO, socket): never opened, never found;
//   read-only  a regular file whose owner write bit is clear. It is opened
//              for reading only and never deleted, even where the host would
//              allow it (running as root).
//
// A created file holds an exclusive flock(2) lock until it is closed: the
// output of a run is marked as in use to every other run of this program
// (the lock is advisory; other programs do not see it). Where the file
// system offers no locks at all (flock fails with ENOLCK, EOPNOTSUPP, ENOSYS
// or EINVAL: NFS without a lock service, some FUSE file systems; or with
// EBADF where flock is emulated with record locks and the file could only be
// opened for reading) the run goes on without one; the exclusive creation
// still keeps two runs from writing one file, and the end of the run finds
// out when its output's name was taken from it.
//
// A deletion removes only the file it locked: after taking the lock, and
// again just before removing the name, the name must still lead to that
// file (device and inode, links not followed), else nothing is deleted and
// the deletion fails as if another run held the lock. A symbolic link is
// locked through the file it leads to, and must still be that link.
//
// An input is opened by the entry its look-up found and only while it is
// the file (device and inode) that the look-up saw; never one that this
// file system created.
#pragma once

#include <functional>
#include <memory>

#include "platform/file_system.h"

namespace dorvane::platform {

// PosixSeams stand in for the host where a test must stage what it cannot
// time: the lock call, and what happens inside a deletion.
enum class DeletionStage {
  kLocked,   // the old file is open and locked; its name not yet checked
  kChecked,  // the name was checked once; it is checked again next
};
struct PosixSeams {
  // In place of flock(2): same arguments, result and errno. Empty: flock.
  std::function<int(int descriptor, int operation)> lock;
  // Runs at each stage of every deletion of a regular file.
  std::function<void(DeletionStage)> duringDeletion;
};

// The host file system. Relative names mean the current directory as it is
// when the file system is made, which it holds open from then on; throws
// FileSystemError when that directory cannot be held. While at least one
// exists, SIGXFSZ is ignored for the process, so that a write past a
// file-size limit fails (a full disk) instead of killing the program; the
// last one destroyed restores the disposition it found.
[[nodiscard]] std::unique_ptr<FileSystem> makePosixFileSystem(PosixSeams seams = {});

// The host's errno value as the fault the record-file layer tells apart. The
// one place where errno values are interpreted.
[[nodiscard]] FileFault faultFromErrno(int error) noexcept;

}  // namespace dorvane::platform

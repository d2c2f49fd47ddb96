// The real host file system on POSIX. Names of the system's form are matched
// against the host directories by the spelling the operator typed, then by
// the upper-cased one, then without regard to ASCII case, so that
// "USERLOG.BBS" finds "userlog.bbs". Relative names are taken from the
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
// (the lock is advisory; other programs do not see it).
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace dorvane::platform {

// The host file system, relative to the current directory as it is now.
// Throws FileSystemError when that directory cannot be held. While at least one exists, SIGXFSZ is ignored for
// the process, so that a write past a file-size limit fails (a full disk)
// instead of killing the program; the last one destroyed restores the
// disposition it found.
[[nodiscard]] std::unique_ptr<FileSystem> makePosixFileSystem();

// The host's errno value as the fault the record-file layer tells apart. The
// one place where errno values are interpreted.
[[nodiscard]] FileFault faultFromErrno(int error) noexcept;

}  // namespace dorvane::platform

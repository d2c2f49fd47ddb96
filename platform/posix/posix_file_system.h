// The real host file system on POSIX. Names of the system's form are matched
// against the host directories without regard to ASCII case (an exact
// spelling first), so that "USERLOG.BBS" finds "userlog.bbs".
//
// What the system's file kinds are here:
//   ordinary   a regular file (a symbolic link to one counts);
//   hidden     a name that begins with ".";
//   system     anything neither a regular file nor a directory (device,
//              FIFO, socket): never opened, never found;
//   read-only  a regular file whose owner write bit is clear. It is opened
//              for reading only and never deleted, even where the host would
//              allow it (running as root).
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace dorvane::platform {

// The host file system. While at least one exists, SIGXFSZ is ignored for
// the process, so that a write past a file-size limit fails (a full disk)
// instead of killing the program; the last one destroyed restores the
// disposition it found.
[[nodiscard]] std::unique_ptr<FileSystem> makePosixFileSystem();

// The host's errno value as the fault the record-file layer tells apart. The
// one place where errno values are interpreted.
[[nodiscard]] FileFault faultFromErrno(int error) noexcept;

}  // namespace dorvane::platform

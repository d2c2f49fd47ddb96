// The real host file system on Windows, through the Win32 file API. Names
// of the system's form go to the host as they are: drive letters, "\" and
// "/" between directories, and the system's own case-insensitive matching
// and wildcards. Name bytes are taken in the OEM code page (437), as DOS
// names are.
//
// What the system's file kinds are here, by attribute:
//   ordinary   not a directory, not hidden, not system (read-only and
//              archived files count; a link to a file counts);
//   read-only  FILE_ATTRIBUTE_READONLY: opened for reading only, and never
//              written or deleted (75);
//   other      anything that is not a disk file (a device, a pipe): never
//              opened as a user log (75).
//
// The output is created with CREATE_NEW, never through a link, and shared
// for reading only: while one run has it open, another run can neither
// write nor delete it, and gets a sharing violation (70) when it tries.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace dorvane::platform {

[[nodiscard]] std::unique_ptr<FileSystem> makeWindowsFileSystem();

}  // namespace dorvane::platform

/*
 * Folds Win32 codes into faults with one stateless switch; callers that know the file name go
 * through faultOfError, which tells a missing drive apart first.
 */
#include "platform/windows/win32_error.h"

#include <windows.h>

namespace dorvane::platform {

FileFault faultFromWin32Error(unsigned long error) noexcept {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    // findOrdinaryFile turns kNotFound into an empty answer, so a code added to this group would
    // make a failed search look like no match.
    case ERROR_NO_MORE_FILES:
      return FileFault::kNotFound;
    case ERROR_PATH_NOT_FOUND:
      return FileFault::kPathNotFound;
    case ERROR_INVALID_DRIVE:
      return FileFault::kNoSuchDrive;
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:  // creation only: an entry is in the way
    case ERROR_ALREADY_EXISTS:
    case ERROR_NOT_SUPPORTED:
      return FileFault::kAccessDenied;
    case ERROR_WRITE_PROTECT:
    // A file held open by another run counts as write-protected, and both reach the run as code
    // 70.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileFault::kWriteProtected;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FileFault::kTooManyOpen;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return FileFault::kOutOfMemory;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileFault::kDiskFull;
    case ERROR_NOT_READY:
      return FileFault::kNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
      return FileFault::kMediaFault;
    case ERROR_GEN_FAILURE:
      return FileFault::kDeviceFailure;
    // ERROR_INVALID_PARAMETER, for one, ends here and becomes code 51.
    default:
      return FileFault::kOther;
  }
}

}  // namespace dorvane::platform

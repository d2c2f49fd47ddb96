// Win32 error codes as the faults the record-file layer tells apart.
#pragma once

#include "platform/file_system.h"

namespace dorvane::platform {

// The fault for the value GetLastError gave. The one place where Win32 error
// codes are interpreted; a code it does not name is kOther.
[[nodiscard]] FileFault faultFromWin32Error(unsigned long error) noexcept;

}  // namespace dorvane::platform

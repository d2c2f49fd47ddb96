// The command-line tail on Windows: the process's own command line after the
// program's name, as DOS handed a program its tail, not the arguments
// re-joined (so blanks and quotes between the names stay as typed).
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437/cp437.h"

namespace dorvane::platform {

// The tail of `commandLine`: everything after the program's name (a quoted
// name ends at its closing quote, an unquoted one at the first blank or
// tab), without the blanks and tabs that lead it.
[[nodiscard]] std::string tailAfterProgramName(std::string_view commandLine);

// A tail typed as UTF-8 (the UTF-16 command line's characters) as the screen
// shows it: each character that code page 437 has as its code, a control as
// its byte, and every other character as the stand-in (kCp437StandIn), one
// cell for all of its bytes.
[[nodiscard]] TypedText showUtf8Text(std::string_view typed);

}  // namespace dorvane::platform

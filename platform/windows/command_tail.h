// The command-line tail on Windows: the process's own command line after the
// program's name, as DOS handed a program its tail, not the arguments
// re-joined (so blanks and quotes between the names stay as typed).
#pragma once

#include <string>
#include <string_view>

namespace dorvane::platform {

// The tail of `commandLine`: everything after the program's name (a quoted
// name ends at its closing quote, an unquoted one at the first blank or
// tab), without the blanks and tabs that lead it.
[[nodiscard]] std::string tailAfterProgramName(std::string_view commandLine);

}  // namespace dorvane::platform

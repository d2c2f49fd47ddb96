// Names between the run and the wide (UTF-16) file functions. A name the
// operator typed arrives as UTF-8 (the command line's own characters); a
// name only shown (the output's, or an input's upper-cased spelling) as code
// page 437. The host's own names go back as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace dorvane::platform {

// `name` as UTF-16: as UTF-8 where it is valid UTF-8, else each byte as the
// code page 437 character it shows.
[[nodiscard]] std::wstring wideName(std::string_view name);

// A host name as UTF-8.
[[nodiscard]] std::string utf8Name(std::wstring_view name);

}  // namespace dorvane::platform

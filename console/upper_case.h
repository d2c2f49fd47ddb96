// Upper-casing of console text: the code page's rule (cp437_case.h), with
// the console's own failure when no memory is left for the copy.
#pragma once

#include <string>
#include <string_view>

namespace dorvane::console {

// Same length; a-z and seven code page 437 letters upper-cased.
[[nodiscard]] std::string upperCase(std::string_view text);

}  // namespace dorvane::console

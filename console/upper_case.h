// Upper-casing of console text: a-z and seven code page 437 letters.
#pragma once

#include <string>
#include <string_view>

namespace dorvane::console {

// Same length; a-z and seven code page 437 letters upper-cased.
[[nodiscard]] std::string upperCase(std::string_view text);

}  // namespace dorvane::console

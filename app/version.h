// The program's version, as the banner and "dorvane --version" show it:
// the project's version in CMakeLists.txt, the one place it is written.
#pragma once

#include <string_view>

namespace dorvane::app {

inline constexpr std::string_view kVersionText = DORVANE_VERSION;

}  // namespace dorvane::app

// The text of the screen grid as plain lines, for the run with no console.
#pragma once

#include <string>

#include "platform/screen_grid.h"

namespace dorvane::platform {

// Rows 1 to the last row that holds anything but blanks, trailing blanks
// cut, each cell's code page 437 glyph in UTF-8 (NUL as a blank), each row
// ended by a line feed: the same text as the POSIX host's without a
// terminal, so that scripts read one form on either host.
[[nodiscard]] std::string screenText(const ScreenGrid& grid);

}  // namespace dorvane::platform

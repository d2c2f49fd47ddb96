// Names outside ASCII, the same cases on every host: a character that code
// page 437 has is shown (and upper-cased) as that code, and the file is
// found as typed or by its upper-cased spelling. Only how a character the
// code page lacks is shown differs by host, so the caller names that.
#pragma once

#include <filesystem>
#include <string_view>

namespace dorvane::testing {

// Writes Müller.bbs, CAFÉ.BBS and łódź.bbs into `directory`, merges pairs
// of them in a UTF-8 locale with no terminal, and checks each run's screen
// and exit status. `lodzShown` is how the host shows "łódź.bbs" upper-cased.
void checkNamesOutsideAscii(const std::filesystem::path& directory, std::string_view lodzShown);

}  // namespace dorvane::testing

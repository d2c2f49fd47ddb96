// Names outside ASCII, the same cases on every host: a character that code
// page 437 has is shown (and upper-cased) as that code, one that it lacks
// as the small square, and a file is found only under a name whose
// characters differ from the typed ones at most by case.
#pragma once

#include <filesystem>

namespace dorvane::testing {

// Writes logs with names outside ASCII into `directory`, runs the binary on
// pairs of names in a UTF-8 locale with no terminal, and checks each run's
// screen and exit status.
void checkNamesOutsideAscii(const std::filesystem::path& directory);

}  // namespace dorvane::testing

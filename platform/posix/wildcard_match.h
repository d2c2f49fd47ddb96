// The directory search's wildcard rule: "*" and "?" in the last component of
// a name, matched against the names of a host directory.
#pragma once

#include <string_view>

namespace dorvane::platform {

// True when the host entry name `name` matches `pattern`, both in the
// locale's codeset, without regard to case (the code page's upper-casing:
// equalIgnoringCase).
//
// Both are split at their last dot into a base and an extension (no dot:
// an empty extension), and each part is matched on its own, position by
// position:
//   "*"   matches the rest of its part; what follows it in that part is
//         ignored, so "AB*X" is "AB*";
//   "?"   matches one character (of any length in bytes; a byte that is
//         no character counts as one), or none at the end of the part;
//   other characters match themselves.
// Parts have no fixed width: host names longer than 8.3 are compared whole,
// so "USERLOG.BBS.OLD" matches "userlog.bbs.old" and "*.OLD" matches it too,
// and an exact name always matches itself. "*.*" matches every name, also
// one without a dot; "*" alone matches only names without an extension.
[[nodiscard]] bool matchesWildcard(std::string_view pattern, std::string_view name) noexcept;

}  // namespace dorvane::platform

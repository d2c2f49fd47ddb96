// A name in the system's own form ("C:\DIR\NAME.EXT", "/" or "\" between
// directories), taken apart before the host resolves it.
#pragma once

#include <string_view>
#include <vector>

namespace dorvane::platform {

struct SystemName {
  bool fromRoot = false;                      // a leading separator: the host's root
  std::vector<std::string_view> directories;  // the components before the last one
  std::string_view last;                      // empty when the name ends in a separator
};

// Splits `name` at every "/" and "\"; empty components (doubled
// separators) are dropped. The parts point into `name`. Throws
// FileSystemError: kNoSuchDrive for a drive prefix such as "C:" (there are
// no drives here), kAccessDenied for a name holding a NUL byte, which the
// host could not be handed whole.
[[nodiscard]] SystemName splitSystemName(std::string_view name);

}  // namespace dorvane::platform

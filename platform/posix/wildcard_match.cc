/*
 * Matches an entry name by cutting it and the pattern at their last dots and comparing bases and
 * extensions separately, each in one pass from the left.
 */
#include "platform/posix/wildcard_match.h"

#include "platform/posix/system_name.h"

namespace dorvane::platform {
namespace {

struct NameParts {
  std::string_view base;
  std::string_view extension;
};

NameParts splitAtLastDot(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool matchesPart(std::string_view pattern, std::string_view part) {
  for (std::size_t i = 0;; ++i) {
    // Not an equality, because "?" can carry `i` past the part: "A?" against "A" ends with `i` at
    // 2 and a size of 1.
    if (i == pattern.size()) return i >= part.size();
    const char p = pattern[i];
    if (p == '*') return true;
    // One character, or the end of the part: "A?" matches "A" and "AB".
    if (p == '?') continue;
    // The size test comes first: beyond the part's end substr would throw, and the caller is
    // noexcept.
    if (i >= part.size() || !equalIgnoringCase(pattern.substr(i, 1), part.substr(i, 1))) return false;
  }
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) noexcept {
  const NameParts p = splitAtLastDot(pattern);
  const NameParts n = splitAtLastDot(name);
  return matchesPart(p.base, n.base) && matchesPart(p.extension, n.extension);
}

}  // namespace dorvane::platform

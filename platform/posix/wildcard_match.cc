#include "platform/posix/wildcard_match.h"

#include <optional>

#include "platform/posix/locale_text.h"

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

// Piece by piece in the locale's codeset: "?" stands for one character (or
// one byte that is none), whatever its length in bytes.
bool matchesPart(std::string_view pattern, std::string_view part) {
  LocalePieces patternPieces(pattern);
  LocalePieces partPieces(part);
  for (;;) {
    const std::optional<LocalePiece> p = patternPieces.next();
    const std::optional<LocalePiece> n = partPieces.next();
    if (!p) return !n;
    if (p->kind == LocalePiece::Kind::kShown && p->code == '*') return true;
    // One character, or the end of the part: "A?" matches "A" and "AB".
    if (p->kind == LocalePiece::Kind::kShown && p->code == '?') continue;
    if (!n || !samePieceIgnoringCase(*p, *n)) return false;
  }
}

}  // namespace

bool matchesWildcard(std::string_view pattern, std::string_view name) noexcept {
  const NameParts p = splitAtLastDot(pattern);
  const NameParts n = splitAtLastDot(name);
  return matchesPart(p.base, n.base) && matchesPart(p.extension, n.extension);
}

}  // namespace dorvane::platform

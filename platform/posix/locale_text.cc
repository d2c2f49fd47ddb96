#include "platform/posix/locale_text.h"

#include <climits>

#include "platform/cp437/cp437_case.h"
#include "platform/real_host.h"

namespace dorvane::platform {
namespace {

using Kind = LocalePiece::Kind;

// The character shown as `code`, in the locale's codeset; nothing where the
// codeset has no such character.
std::optional<std::string> encodedInCodeset(std::uint8_t code) {
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  std::mbstate_t state{};
  char bytes[MB_LEN_MAX];
  const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(unicodeFromCp437(code)), &state);
  if (length == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(bytes, length);
}

// True when `a` and `b` cut into as many pieces, each `same` as the other's.
template <class Same>
bool piecewiseSame(std::string_view a, std::string_view b, Same same) {
  LocalePieces left(a);
  LocalePieces right(b);
  for (;;) {
    const std::optional<LocalePiece> l = left.next();
    const std::optional<LocalePiece> r = right.next();
    if (!l || !r) return !l && !r;
    if (!same(*l, *r)) return false;
  }
}

// True when `a` and `b` cut into pieces of the same kinds and byte counts.
bool sameCuts(std::string_view a, std::string_view b) {
  return piecewiseSame(a, b, [](const LocalePiece& l, const LocalePiece& r) {
    return l.kind == r.kind && l.bytes.size() == r.bytes.size();
  });
}

}  // namespace

std::optional<LocalePiece> LocalePieces::next() noexcept {
  if (at_ >= text_.size()) return std::nullopt;
  wchar_t character = 0;
  const std::size_t length = std::mbrtowc(&character, text_.data() + at_, text_.size() - at_, &state_);
  LocalePiece piece;
  if (length == 0 || length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
    // No character: the byte alone, read as code page 437 reads it.
    state_ = std::mbstate_t{};
    piece.bytes = text_.substr(at_, 1);
    piece.code = static_cast<std::uint8_t>(text_[at_]);
  } else {
    piece.bytes = text_.substr(at_, length);
    // wchar_t holds Unicode here (glibc and the BSDs: ISO 10646).
    if (const std::optional<std::uint8_t> code = cp437CodeOf(static_cast<char32_t>(character))) {
      piece.kind = Kind::kShown;
      piece.code = *code;
    } else if (static_cast<std::uint32_t>(character) < 0x80) {
      piece.code = static_cast<std::uint8_t>(character);  // a control, shown as its own code
    } else {
      piece.kind = Kind::kLacked;
      piece.code = kCp437StandIn;
    }
  }
  at_ += piece.bytes.size();
  return piece;
}

TypedText showLocaleText(std::string_view typed) {
  TypedText text;
  LocalePieces pieces(typed);
  while (const std::optional<LocalePiece> piece = pieces.next()) text.appendCharacter(piece->code, piece->bytes);
  return text;
}

bool samePieceIgnoringCase(const LocalePiece& a, const LocalePiece& b) noexcept {
  if (a.kind != b.kind) return false;
  if (a.kind == Kind::kLacked) return a.bytes == b.bytes;
  return cp437UpperCase(a.code) == cp437UpperCase(b.code);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return piecewiseSame(a, b, samePieceIgnoringCase);
}

std::string hostSpellingOf(std::string_view shown, std::string_view typed) {
  std::string spelling;
  std::size_t at = 0;
  LocalePieces pieces(typed);
  while (const std::optional<LocalePiece> piece = pieces.next()) {
    if (at == shown.size()) return std::string(shown);
    const auto cell = static_cast<std::uint8_t>(shown[at++]);
    if (cp437UpperCase(cell) != cp437UpperCase(piece->code)) return std::string(shown);
    switch (piece->kind) {
      case Kind::kShown: {
        const std::optional<std::string> encoded = encodedInCodeset(cell);
        spelling += encoded ? *encoded : std::string(piece->bytes);
        break;
      }
      case Kind::kLacked:
        spelling += piece->bytes;
        break;
      case Kind::kByte:
        spelling.push_back(static_cast<char>(cell));
        break;
    }
  }
  if (at != shown.size()) return std::string(shown);
  // An upper-cased byte can join its neighbours into a character of some
  // codesets, and an upper-case letter can take more bytes than its lower
  // case: either would make a name of other characters, or cut it elsewhere.
  if (!sameCuts(spelling, typed)) return std::string(typed);
  return spelling;
}

TypedText showCommandTail(std::string_view typed) { return showLocaleText(typed); }

}  // namespace dorvane::platform

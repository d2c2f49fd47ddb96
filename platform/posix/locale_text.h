// Text in the codeset of the locale's character type (LC_CTYPE), as the
// screen shows it and back, and host names compared in it. A character that
// code page 437 has is shown as its code; one that the code page lacks as
// the small square, one cell, its bytes never changed; a byte that is no
// character of the codeset (every byte above 0x7F in an ASCII-only locale)
// and a control are shown as their own codes, read in code page 437.
#pragma once

#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437/cp437.h"

namespace dorvane::platform {

// One character of a text in the locale's codeset, or one byte that is none.
struct LocalePiece {
  enum class Kind {
    kShown,   // a character that code page 437 has: shown as its code
    kLacked,  // a character that code page 437 lacks: shown as kCp437StandIn
    kByte,    // no character of the codeset, or a control: shown as its own code
  };
  Kind kind = Kind::kByte;
  std::uint8_t code = 0;   // the code it is shown as
  std::string_view bytes;  // where it stands in the text
};

// Reads a text piece by piece, in the codeset of the locale at the time.
class LocalePieces {
 public:
  explicit LocalePieces(std::string_view text) noexcept : text_(text) {}
  // The next piece; nothing at the end of the text.
  [[nodiscard]] std::optional<LocalePiece> next() noexcept;

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::mbstate_t state_{};
};

[[nodiscard]] TypedText showLocaleText(std::string_view typed);

// True when the two pieces differ at most by the code page's upper-casing:
// shown characters and bytes by their upper-cased codes, a character that
// the code page lacks only by its bytes, and never one kind for another.
[[nodiscard]] bool samePieceIgnoringCase(const LocalePiece& a, const LocalePiece& b) noexcept;

// True when the host names `a` and `b` are the same piece by piece without
// regard to case (samePieceIgnoringCase).
[[nodiscard]] bool equalIgnoringCase(std::string_view a, std::string_view b) noexcept;

// The host's spelling of `shown`, a text shown from `typed` and upper-cased
// since: each character that was shown as a code is that code of `shown`
// encoded in the codeset again (as typed where the codeset has no such
// character), each character that the code page lacks is its typed bytes,
// and each byte shown as itself is the byte of `shown`. `shown` as it is
// where it is no such text of `typed`; `typed` as it is where the spelling
// would not read as `typed` does, piece for piece and byte count for byte
// count.
[[nodiscard]] std::string hostSpellingOf(std::string_view shown, std::string_view typed);

}  // namespace dorvane::platform

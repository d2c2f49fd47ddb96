// Text in the codeset of the locale's character type (LC_CTYPE), as the
// screen shows it and back. Each character that code page 437 has is shown
// as its code; a byte that is no character of the codeset, and each byte of
// a character that the code page lacks, is shown as itself, one cell per
// byte. ASCII text is shown byte for byte.
#pragma once

#include <string>
#include <string_view>

#include "platform/cp437/cp437.h"

namespace dorvane::platform {

[[nodiscard]] TypedText showLocaleText(std::string_view typed);

// The host's spelling of `shown`, a text shown from `typed` and changed
// since (upper-cased): `typed` with each character that was shown as a
// code replaced by the character of `shown` at that place, encoded in the
// codeset again, and each byte shown as itself taken from `shown`. `shown`
// as it is where the two do not line up, or where the spelling would not
// keep the length of `typed`.
[[nodiscard]] std::string hostSpellingOf(std::string_view shown, std::string_view typed);

}  // namespace dorvane::platform

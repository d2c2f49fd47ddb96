// Upper case in code page 437: the letters a-z and the seven accented
// letters that have an upper-case form in the code page. The one rule for
// the console's text and for names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvane::platform {

// The upper-case form of `code`: A-Z for a-z, and Ä Ö Ü É Ñ Å Ç for
// ä ö ü é ñ å ç; every other code (â, ê, ï, ... have no upper-case form
// here) as it is.
[[nodiscard]] std::uint8_t cp437UpperCase(std::uint8_t code) noexcept;

// `text` with every code upper-cased; the same length.
[[nodiscard]] std::string cp437UpperCased(std::string_view text);

}  // namespace dorvane::platform

#include "platform/posix/locale_text.h"

#include "platform/real_host.h"

#include <climits>
#include <cwchar>
#include <optional>

namespace dorvane::platform {
namespace {

// Calls `visit(code, bytes)` for each character of `typed` in the locale's
// codeset: its code page 437 code, or nothing when its bytes are shown as
// themselves (no character of the codeset, a control, or one the code page
// lacks; an invalid byte is taken alone).
template <class Visit>
void forEachCharacter(std::string_view typed, Visit visit) {
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < typed.size()) {
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, typed.data() + at, typed.size() - at, &state);
    if (length == 0 || length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      state = std::mbstate_t{};
      visit(std::optional<std::uint8_t>(), typed.substr(at, 1));
      ++at;
      continue;
    }
    // wchar_t holds Unicode here (glibc and the BSDs: ISO 10646).
    visit(cp437CodeOf(static_cast<char32_t>(character)), typed.substr(at, length));
    at += length;
  }
}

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

}  // namespace

TypedText showLocaleText(std::string_view typed) {
  TypedText text;
  forEachCharacter(typed, [&](std::optional<std::uint8_t> code, std::string_view bytes) {
    if (code) {
      text.appendCharacter(*code, bytes);
    } else {
      text.appendBytes(bytes);
    }
  });
  return text;
}

std::string hostSpellingOf(std::string_view shown, std::string_view typed) {
  std::string spelling;
  std::size_t at = 0;
  bool linedUp = true;
  forEachCharacter(typed, [&](std::optional<std::uint8_t> code, std::string_view bytes) {
    const std::size_t cells = code ? 1 : bytes.size();
    if (!linedUp || at + cells > shown.size()) {
      linedUp = false;
      return;
    }
    if (code) {
      const std::optional<std::string> encoded = encodedInCodeset(static_cast<std::uint8_t>(shown[at]));
      spelling += encoded ? *encoded : std::string(bytes);
    } else {
      spelling.append(shown.substr(at, cells));
    }
    at += cells;
  });
  if (!linedUp || at != shown.size() || spelling.size() != typed.size()) return std::string(shown);
  return spelling;
}

TypedText showCommandTail(std::string_view typed) { return showLocaleText(typed); }

}  // namespace dorvane::platform

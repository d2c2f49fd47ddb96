/*
 * Converts names to and from UTF-16, with one call that measures the result and a second that
 * fills a string of that length.
 */
#include "platform/windows/wide_names.h"

#include <windows.h>

#include "platform/cp437/cp437.h"

namespace dorvane::platform {

std::wstring wideName(std::string_view name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  // The flag makes malformed UTF-8 return 0 instead of substitute characters, and that 0 leads to
  // the code page 437 reading: a lone byte 0x81 fails here and becomes U+00FC.
  const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, nullptr, 0);
  if (length > 0) {
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), size, wide.data(), length);
    return wide;
  }
  std::wstring wide;
  for (const char byte : name) {
    // Where char is signed, 0x81 would be negative and pass the test below as ASCII.
    const auto code = static_cast<std::uint8_t>(byte);
    // All code page 437 characters lie below U+10000: one UTF-16 unit each.
    wide.push_back(static_cast<wchar_t>(code < 0x80 ? code : unicodeFromCp437(code)));
  }
  return wide;
}

std::string utf8Name(std::wstring_view name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, name.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace dorvane::platform

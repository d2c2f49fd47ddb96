// Code page 437, the character set of the text screen, as Unicode text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// The UTF-8 form of the glyph that shows `code`: the graphic symbols for the
// codes 1-31 and 127, and a blank for NUL (an empty cell).
[[nodiscard]] std::string_view cp437Glyph(std::uint8_t code) noexcept;

// The code 128-255 whose glyph is `codePoint`, for typed letters such as
// "é" (0x82); nothing when the code page has no such letter.
[[nodiscard]] std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint) noexcept;

// The Unicode character that the code 128-255 shows: what a letter shown as
// that code is when it is typed (0x81: "ü").
[[nodiscard]] char32_t unicodeFromCp437(std::uint8_t code) noexcept;

// The code that a typed character is shown as: a printable ASCII character
// as itself, a letter or sign of codes 128-255 as that code; nothing for
// any other character (controls, and what the code page lacks).
[[nodiscard]] std::optional<std::uint8_t> cp437CodeOf(char32_t codePoint) noexcept;

// What a typed character that the code page lacks is shown as, one cell
// per character on every host: never "?", "*" or a blank, so that it
// neither brings the help text nor matches as a wildcard nor cuts a name.
// The small square.
inline constexpr std::uint8_t kCp437StandIn = 0xFE;

// Text as the operator typed it (the host's bytes) and as the screen shows
// it (one code page 437 code per shown character), with the typed bytes
// that each shown code stands for.
class TypedText {
 public:
  TypedText() = default;
  // Bytes shown as they are, one cell each.
  [[nodiscard]] static TypedText ofBytes(std::string_view bytes);

  // One typed character, shown as `code`.
  void appendCharacter(std::uint8_t code, std::string_view typedBytes);
  // Typed bytes shown one cell per byte, each as its own code.
  void appendBytes(std::string_view typedBytes);

  [[nodiscard]] const std::string& typed() const noexcept { return typed_; }
  [[nodiscard]] const std::string& shown() const noexcept { return shown_; }
  // The typed bytes of the shown codes [start, start + length).
  [[nodiscard]] std::string typedOf(std::size_t start, std::size_t length) const;

 private:
  std::string typed_;
  std::string shown_;
  // Where the typed bytes of shown code i begin; one more entry at the end.
  std::vector<std::size_t> typedStart_{0};
};

}  // namespace dorvane::platform

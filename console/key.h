// A key as the console hands it on: one byte for a key with a character
// code, or NUL and the scan code for a key without one; or no key at all
// when none was pending. A small value, so that a poll per record makes no
// string.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dorvane::console {

inline constexpr std::uint8_t kEscapeCharacter = 0x1B;

class Key {
 public:
  constexpr Key() = default;  // no key
  [[nodiscard]] static constexpr Key character(std::uint8_t code) { return Key(static_cast<char>(code), 0, 1); }
  [[nodiscard]] static constexpr Key withoutCharacter(std::uint8_t scanCode) {
    return Key('\0', static_cast<char>(scanCode), 2);
  }

  [[nodiscard]] constexpr bool none() const { return size_ == 0; }
  [[nodiscard]] constexpr bool isEscape() const {
    return size_ == 1 && static_cast<std::uint8_t>(bytes_[0]) == kEscapeCharacter;
  }
  // "" for no key, the character, or NUL and the scan code.
  [[nodiscard]] constexpr std::string_view text() const { return {bytes_.data(), size_}; }

  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  constexpr Key(char first, char second, std::size_t size) : bytes_{first, second}, size_(size) {}

  std::array<char, 2> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace dorvane::console

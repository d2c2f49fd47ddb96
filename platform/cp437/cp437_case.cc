#include "platform/cp437/cp437_case.h"

#include <array>
#include <cstddef>

namespace dorvane::platform {
namespace {

struct LetterPair {
  std::uint8_t lower;
  std::uint8_t upper;
};

// The accented letters of code page 437 that have an upper-case form there.
constexpr std::array<LetterPair, 7> kCodePageLetters{{
    {0x84, 0x8E},  // ä Ä
    {0x94, 0x99},  // ö Ö
    {0x81, 0x9A},  // ü Ü
    {0x82, 0x90},  // é É
    {0xA4, 0xA5},  // ñ Ñ
    {0x86, 0x8F},  // å Å
    {0x87, 0x80},  // ç Ç
}};

constexpr std::array<std::uint8_t, 256> makeTable() {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i);
  for (std::size_t c = 'a'; c <= 'z'; ++c) table[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
  for (const LetterPair& pair : kCodePageLetters) table[pair.lower] = pair.upper;
  return table;
}

constexpr std::array<std::uint8_t, 256> kUpperCase = makeTable();

}  // namespace

std::uint8_t cp437UpperCase(std::uint8_t code) noexcept { return kUpperCase[code]; }

std::string cp437UpperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(kUpperCase[static_cast<std::uint8_t>(c)]);
  return result;
}

}  // namespace dorvane::platform

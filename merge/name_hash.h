// The hash of a name key that the name index files it under. The key's
// words of eight bytes, the last one filled up with zeros, are folded in by
// a multiply, then the length. A multiply carries each bit only upwards, so
// the finish turns the state's halves round before the last multiply (the
// well-mixed high half goes where that multiply spreads it over every bit
// above it) and then folds the product's high half onto its low one: the
// high half gives the index's tag, the low bits its bucket. hashNameKey is
// the plain form; the scan that finds a record's key (name_key_scan.h) gives
// the same value on its way.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dorvane::merge {

class NameHash {
 public:
  void fold(std::uint64_t word) noexcept { h_ = (h_ ^ word) * kMultiplier; }
  // Sixty-four bits on every target: the index takes its tag from the high
  // half, which a 32-bit size_t would drop.
  [[nodiscard]] std::uint64_t finish(std::size_t size) const noexcept {
    std::uint64_t h = (std::rotl(h_, 32) ^ static_cast<std::uint64_t>(size)) * kMultiplier;
    h ^= h >> 32;
    return h;
  }

 private:
  static constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
  std::uint64_t h_ = kMultiplier;
};

// Bytes [0, count) as a little-endian word, count below 8.
[[nodiscard]] inline std::uint64_t gatherBytes(const char* bytes, std::size_t count) noexcept {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  return word;
}

// Eight bytes as a little-endian word.
[[nodiscard]] inline std::uint64_t loadWord(const char* bytes) noexcept {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  } else {
    return gatherBytes(bytes, 4) | gatherBytes(bytes + 4, 4) << 32;
  }
}

[[nodiscard]] inline std::uint64_t hashNameKey(std::string_view key) noexcept {
  NameHash hash;
  std::size_t at = 0;
  for (; at + sizeof(std::uint64_t) <= key.size(); at += sizeof(std::uint64_t)) hash.fold(loadWord(key.data() + at));
  if (at < key.size()) hash.fold(gatherBytes(key.data() + at, key.size() - at));
  return hash.finish(key.size());
}

}  // namespace dorvane::merge

// Finding a record's name key and its hash in one pass over its bytes: each
// block is tested for a NUL byte and its words folded into the hash until
// the block that holds the first NUL, whose bytes behind it are masked off.
// On x86 a block is sixteen bytes tested at once, elsewhere one word. The
// same answer as the first NUL by memchr and hashNameKey of the key (the
// plain form, which a test compares each compiled form with on every
// target).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "merge/name_hash.h"
#include "userlog/user_log_record.h"

namespace dorvane::merge {

struct ScannedNameKey {
  std::size_t size;  // 1 to 513: the bytes up to and including the first NUL
  std::uint64_t hash;  // hashNameKey of those bytes (a 513th byte being the NUL)
};

[[nodiscard]] inline ScannedNameKey scanNameKeyReference(const userlog::RecordBuffer& record) noexcept {
  const auto* bytes = reinterpret_cast<const char*>(record.data());
  const void* nul = std::memchr(bytes, 0, record.size());
  if (nul == nullptr) {
    char key[userlog::kRecordSize + 1];
    std::memcpy(key, bytes, record.size());
    key[record.size()] = '\0';
    return {sizeof key, hashNameKey({key, sizeof key})};
  }
  const auto size = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) + 1;
  return {size, hashNameKey({bytes, size})};
}

namespace detail {

// The key that ends `place` bytes into `word` (the NUL's own place, 0-7),
// after the words before it went into `hash`: the word's bytes in front of
// the NUL, the NUL and the bytes behind it being zeros.
[[nodiscard]] inline ScannedNameKey finishNameKey(NameHash& hash, std::uint64_t word, std::size_t place,
                                                  std::size_t size) noexcept {
  hash.fold(word & ((std::uint64_t{1} << (8 * place)) - 1));
  return {size, hash.finish(size)};
}

[[nodiscard]] inline std::uint64_t recordWord(const userlog::RecordBuffer& record, std::size_t at) noexcept {
  std::uint64_t word = 0;
  std::memcpy(&word, record.data() + at, sizeof word);
  return word;
}

}  // namespace detail

// One word at a time: the portable form, and the scan of every target
// without SSE2. Each word is read as a little-endian one whatever the
// target's byte order (loadWord), so that its first byte in memory is its
// lowest: the hash folds the same words as hashNameKey, and the lowest NUL
// found is the first.
[[nodiscard]] inline ScannedNameKey scanNameKeyByWords(const userlog::RecordBuffer& record) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto* bytes = reinterpret_cast<const char*>(record.data());
  NameHash hash;
  for (std::size_t at = 0; at < userlog::kRecordSize; at += sizeof(std::uint64_t)) {
    const std::uint64_t word = loadWord(bytes + at);
    // The lowest high bit set marks the first NUL byte (higher ones may be
    // false alarms behind it).
    const std::uint64_t nuls = (word - kOnes) & ~word & kHighs;
    if (nuls != 0) {
      const auto place = static_cast<std::size_t>(std::countr_zero(nuls)) / 8;
      return detail::finishNameKey(hash, word, place, at + place + 1);
    }
    hash.fold(word);
  }
  hash.fold(0);  // the NUL after a record that holds none
  return {userlog::kRecordSize + 1, hash.finish(userlog::kRecordSize + 1)};
}

#if defined(__SSE2__)
// Sixteen bytes tested at once (x86, where SSE2 is always there and the
// target is little-endian).
[[nodiscard]] inline ScannedNameKey scanNameKeyBySixteen(const userlog::RecordBuffer& record) noexcept {
  static_assert(std::endian::native == std::endian::little);
  NameHash hash;
  constexpr std::size_t kBlock = 16;
  static_assert(userlog::kRecordSize % kBlock == 0);
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t at = 0; at < userlog::kRecordSize; at += kBlock) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data() + at));
    const auto nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)));
    const std::uint64_t low = detail::recordWord(record, at);
    if (nuls != 0) {
      const auto place = static_cast<std::size_t>(std::countr_zero(nuls));
      if (place < 8) return detail::finishNameKey(hash, low, place, at + place + 1);
      hash.fold(low);
      return detail::finishNameKey(hash, detail::recordWord(record, at + 8), place - 8, at + place + 1);
    }
    hash.fold(low);
    hash.fold(detail::recordWord(record, at + 8));
  }
  hash.fold(0);  // the NUL after a record that holds none
  return {userlog::kRecordSize + 1, hash.finish(userlog::kRecordSize + 1)};
}
#endif

[[nodiscard]] inline ScannedNameKey scanNameKey(const userlog::RecordBuffer& record) noexcept {
#if defined(__SSE2__)
  return scanNameKeyBySixteen(record);
#else
  return scanNameKeyByWords(record);
#endif
}

}  // namespace dorvane::merge

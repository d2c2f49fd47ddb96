// Finding a record's name key and its hash in one pass over its bytes, eight
// at a time: each word is tested for a NUL byte and folded into the hash
// until the word that holds the first NUL, whose bytes behind it are masked
// off. The same answer as the first NUL by memchr and hashNameKey of the key
// (the plain form, which a test compares it with).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "merge/name_hash.h"
#include "userlog/user_log_record.h"

namespace dorvane::merge {

struct ScannedNameKey {
  std::size_t size;  // 1 to 513: the bytes up to and including the first NUL
  std::size_t hash;  // hashNameKey of those bytes (a 513th byte being the NUL)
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

[[nodiscard]] inline ScannedNameKey scanNameKey(const userlog::RecordBuffer& record) noexcept {
  if constexpr (std::endian::native != std::endian::little) {
    return scanNameKeyReference(record);
  } else {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    NameHash hash;
    for (std::size_t at = 0; at < userlog::kRecordSize; at += sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, record.data() + at, sizeof word);
      // The lowest high bit set marks the first NUL byte (higher ones may be
      // false alarms behind it).
      const std::uint64_t nuls = (word - kOnes) & ~word & kHighs;
      if (nuls != 0) {
        const auto place = static_cast<std::size_t>(std::countr_zero(nuls)) / 8;
        const std::size_t size = at + place + 1;
        if (place == 7) {
          hash.fold(word);  // a whole word, and nothing after it
          hash.fold(0);
        } else {
          hash.fold(word & ((std::uint64_t{1} << (8 * place)) - 1));  // the NUL itself is 0
        }
        return {size, hash.finish(size)};
      }
      hash.fold(word);
    }
    hash.fold(0);  // the NUL after a record that holds none
    return {userlog::kRecordSize + 1, hash.finish(userlog::kRecordSize + 1)};
  }
}

}  // namespace dorvane::merge

// An index beside the name table's slots: for each remembered key, the first
// slot that holds it. Open addressing with linear probing over a fixed array
// that lives inside the name table's one allocation, so that lookups and
// inserts never allocate and a clear costs one pass over the array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dorvane::merge {

class NameIndex {
 public:
  // A power of two above 1.6 times the most keys the table holds, so that
  // probe runs stay short even when every slot holds a different key.
  static constexpr std::size_t kBucketCount = 16384;
  // Slot numbers are kept in 16 bits, and there are fewer than buckets.
  static constexpr int kMaxSlot = static_cast<int>(kBucketCount) - 1;

  NameIndex() = default;  // every bucket empty
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  // Where the search for a key ended: at the bucket that holds it, `slot`
  // being the slot recorded for it; or, `slot` 0, at the empty bucket that
  // ends its run of buckets, which is where the key goes.
  struct Probe {
    int slot;
    std::size_t bucket;
  };

  // The high half of a key's hash, kept in its bucket to tell most other
  // keys apart without comparing their bytes; the low bits choose the
  // bucket where the key's search begins.
  [[nodiscard]] static std::uint32_t tagOf(std::uint64_t hash) noexcept { return static_cast<std::uint32_t>(hash >> 32); }
  [[nodiscard]] static std::size_t bucketOf(std::uint64_t hash) noexcept { return hash & kMask; }

  // The search for `key`, whose hashNameKey is `hash`.
  [[nodiscard]] Probe probe(std::string_view key, std::uint64_t hash) const noexcept {
    const std::uint32_t tag = tagOf(hash);
    for (std::size_t i = bucketOf(hash);; i = (i + 1) & kMask) {
      const Bucket& b = buckets_[i];
      if (b.slot == 0 || holds(b, tag, key)) return {b.slot, i};
    }
  }
  // The slot recorded for `key`, 0 when none.
  [[nodiscard]] int find(std::string_view key, std::uint64_t hash) const noexcept { return probe(key, hash).slot; }
  // Records `slot` for `key` unless a slot is already recorded for it: that
  // one is earlier in slot order and stays the answer. `key` must be the
  // slot's own copy: the index keeps pointing at it until clear(). Slots
  // come in rising order between clears.
  void insert(std::string_view key, std::uint64_t hash, int slot);
  // insert() of a key that a probe for it found nowhere, with nothing
  // inserted or cleared since: the key goes into `emptyBucket`, where that
  // probe ended, so that a new key is searched for once, not twice.
  void insertAt(std::size_t emptyBucket, std::string_view key, std::uint64_t hash, int slot);
  void clear() noexcept;

 private:
  // The key's bytes are reached from the bucket itself, so that a lookup
  // touches one bucket and one key, not the slots in between.
  struct Bucket {
    const char* key;
    std::uint32_t tag;   // high bits of the hash, to skip most key compares
    std::uint16_t size;  // of the key
    std::uint16_t slot;  // 0: empty bucket (slot 0 never holds a key)
  };
  static constexpr std::size_t kMask = kBucketCount - 1;

  [[nodiscard]] static bool holds(const Bucket& bucket, std::uint32_t tag, std::string_view key) noexcept {
    return bucket.tag == tag && bucket.size == key.size() && sameBytes(bucket.key, key.data(), key.size());
  }
  // Keys of 8 to 16 bytes (most names) compare as two words that may overlap.
  [[nodiscard]] static bool sameBytes(const char* a, const char* b, std::size_t size) noexcept {
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    if (size < kWord || size > 2 * kWord) return std::memcmp(a, b, size) == 0;
    const auto word = [](const char* at) {
      std::uint64_t w = 0;
      std::memcpy(&w, at, sizeof w);
      return w;
    };
    const std::size_t last = size - kWord;
    return ((word(a) ^ word(b)) | (word(a + last) ^ word(b + last))) == 0;
  }
  // Raises an internal failure unless `slot` may be recorded for `key` now.
  void checkRecordable(std::string_view key, int slot) const;
  void record(Bucket& empty, std::string_view key, std::uint64_t hash, int slot) noexcept;

  std::array<Bucket, kBucketCount> buckets_{};
  int lastSlot_ = 0;  // the slot recorded last since the clear
};

}  // namespace dorvane::merge

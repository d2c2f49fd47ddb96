// An index beside the name table's slots: for each remembered key, the first
// slot that holds it. Open addressing with linear probing over a fixed array
// that lives inside the name table's one allocation, so that lookups and
// inserts never allocate and a clear costs one pass over the array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

  // The slot recorded for `key` (whose hashNameKey is `hash`), 0 when none.
  [[nodiscard]] int find(std::string_view key, std::uint64_t hash) const noexcept;
  // Records `slot` for `key` unless a slot is already recorded for it: that
  // one is earlier in slot order and stays the answer. `key` must be the
  // slot's own copy: the index keeps pointing at it until clear(). Slots
  // come in rising order between clears.
  void insert(std::string_view key, std::uint64_t hash, int slot);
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
  [[nodiscard]] static bool holds(const Bucket& bucket, std::uint32_t tag, std::string_view key) noexcept;

  std::array<Bucket, kBucketCount> buckets_{};
  int lastSlot_ = 0;  // the slot recorded last since the clear
};

}  // namespace dorvane::merge

#include "merge/name_index.h"

#include <cstring>

#include "runtypes/run_error.h"

namespace dorvane::merge {
namespace {

constexpr std::size_t kMask = NameIndex::kBucketCount - 1;
static_assert((NameIndex::kBucketCount & kMask) == 0, "bucket count must be a power of two");

std::uint32_t tagOf(std::uint64_t hash) noexcept { return static_cast<std::uint32_t>(hash >> 32); }

}  // namespace

namespace {

// Keys of 8 to 16 bytes (most names) compare as two words that may overlap.
bool sameBytes(const char* a, const char* b, std::size_t size) noexcept {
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

}  // namespace

bool NameIndex::holds(const Bucket& bucket, std::uint32_t tag, std::string_view key) noexcept {
  return bucket.tag == tag && bucket.size == key.size() && sameBytes(bucket.key, key.data(), key.size());
}

int NameIndex::find(std::string_view key, std::uint64_t hash) const noexcept {
  const std::uint32_t tag = tagOf(hash);
  for (auto i = static_cast<std::size_t>(hash & kMask);; i = (i + 1) & kMask) {
    const Bucket& b = buckets_[i];
    if (b.slot == 0) return 0;
    if (holds(b, tag, key)) return b.slot;
  }
}

void NameIndex::insert(std::string_view key, std::uint64_t hash, int slot) {
  // Slots are recorded in rising order between clears, and the highest fits
  // both the 16 bits and the buckets with one to spare: so one bucket always
  // stays empty, and every probe run ends.
  if (slot <= lastSlot_ || slot > kMaxSlot || key.size() > 0xFFFF) throw RunError(codes::kFirstInternal);
  const std::uint32_t tag = tagOf(hash);
  for (auto i = static_cast<std::size_t>(hash & kMask);; i = (i + 1) & kMask) {
    Bucket& b = buckets_[i];
    if (b.slot == 0) {
      b = Bucket{key.data(), tag, static_cast<std::uint16_t>(key.size()), static_cast<std::uint16_t>(slot)};
      lastSlot_ = slot;
      return;
    }
    if (holds(b, tag, key)) return;
  }
}

void NameIndex::clear() noexcept {
  buckets_.fill(Bucket{nullptr, 0, 0, 0});
  lastSlot_ = 0;
}

}  // namespace dorvane::merge

#include "merge/name_index.h"

#include "runtypes/run_error.h"

namespace dorvane::merge {

static_assert((NameIndex::kBucketCount & (NameIndex::kBucketCount - 1)) == 0, "bucket count must be a power of two");

void NameIndex::checkRecordable(std::string_view key, int slot) const {
  // Slots are recorded in rising order between clears, and the highest fits
  // both the 16 bits and the buckets with one to spare: so one bucket always
  // stays empty, and every probe run ends.
  if (slot <= lastSlot_ || slot > kMaxSlot || key.size() > 0xFFFF) throw RunError(codes::kFirstInternal);
}

void NameIndex::record(Bucket& empty, std::string_view key, std::uint64_t hash, int slot) noexcept {
  empty = Bucket{key.data(), tagOf(hash), static_cast<std::uint16_t>(key.size()), static_cast<std::uint16_t>(slot)};
  lastSlot_ = slot;
}

void NameIndex::insert(std::string_view key, std::uint64_t hash, int slot) {
  checkRecordable(key, slot);
  const Probe found = probe(key, hash);
  if (found.slot == 0) record(buckets_[found.bucket], key, hash, slot);
}

void NameIndex::insertAt(std::size_t emptyBucket, std::string_view key, std::uint64_t hash, int slot) {
  checkRecordable(key, slot);
  record(buckets_[emptyBucket & kMask], key, hash, slot);
}

void NameIndex::clear() noexcept {
  buckets_.fill(Bucket{nullptr, 0, 0, 0});
  lastSlot_ = 0;
}

}  // namespace dorvane::merge

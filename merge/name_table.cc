#include "merge/name_table.h"

#include <array>
#include <cstring>
#include <new>

#include "merge/name_hash.h"
#include "merge/name_index.h"
#include "merge/name_key.h"
#include "merge/name_key_pool.h"
#include "runtypes/memory_check.h"
#include "runtypes/run_error.h"

namespace dorvane::merge {

static_assert(kNameTableBound <= NameIndex::kMaxSlot, "slot numbers must fit the index");

// The slots, the key storage and the index in one allocation, so that the
// check reaches each of them from the table's one pointer.
struct NameTable::Impl {
  explicit Impl(NameLookup how) : pool(kNameTableBound), indexed(how == NameLookup::kIndexed) {}

  [[nodiscard]] std::string_view& at(int i) noexcept { return slots[static_cast<std::size_t>(i)]; }
  [[nodiscard]] const std::string_view& at(int i) const noexcept { return slots[static_cast<std::size_t>(i)]; }

  // The first slot in 1..nameCount that equals `key`, or nameCount + 1. A
  // key that the index finds nowhere leaves in `bucket` where its search
  // ended, which its store may use while nothing else changes the index.
  [[nodiscard]] int find(std::string_view key, std::uint64_t hash, std::size_t& bucket) const {
    if (indexed) {
      const NameIndex::Probe probe = index.probe(key, hash);
      if (probe.slot != 0) return probe.slot;
      bucket = probe.bucket;
      return nameCount + 1;
    }
    if (key.empty()) throw RunError(codes::kFirstInternal);
    for (int j = 1; j <= nameCount; ++j) {
      if (at(j) == key) return j;
    }
    return nameCount + 1;
  }

  // What can fail in storing a key of `size` bytes, done before anything is
  // stored; returns the slot the key goes into. `raisedIn` is the reset
  // generation in which nameCount was to be raised. When a reset has come
  // between, the table is fresh and the key goes into slot 1 without another
  // raise. nameCount changes only together with a successful store, so that
  // a failure never leaves it beyond the bound.
  [[nodiscard]] int prepareStore(std::size_t size, std::uint64_t raisedIn) {
    const int target = generation == raisedIn ? nameCount + 1 : nameCount;
    if (target > kNameTableBound) throw RunError(codes::kNameTableFull);
    checkAllocation(MemoryPoint::kStoredKey);
    pool.makeRoomFor(size);
    return target;
  }

  // The rest of the store, which cannot fail once prepared: the copy goes
  // into slot `target` and the index, into `bucket` unless it is
  // kAnyBucket.
  void store(std::string_view key, std::uint64_t hash, int target, std::size_t bucket) {
    const std::string_view copy = pool.store(key);
    at(target) = copy;
    nameCount = target;
    // Kept by the scan too: one store for both lookups.
    if (bucket != kAnyBucket) {
      index.insertAt(bucket, copy, hash, target);
    } else {
      index.insert(copy, hash, target);
    }
  }

  // True when remembering a key of `size` bytes now cannot fail: a slot is
  // free, the pool has the bytes at hand and no test may fail the store.
  [[nodiscard]] bool storeCannotFail(std::size_t size) const noexcept {
    return nameCount < kNameTableBound && pool.hasRoomFor(size) && !allocationFaultsArmed();
  }

  // Remembers `key` in the next slot. The store is the restart point: all
  // that can fail in it comes first, and when nothing can, it needs none.
  // `bucket` is where the lookup's search ended, or kAnyBucket; after a
  // reset it no longer holds.
  void remember(std::string_view key, std::uint64_t hash, std::size_t bucket, StepRunner& steps) {
    int target = nameCount + 1;
    if (!storeCannotFail(key.size())) [[unlikely]] {
      const std::uint64_t raisedIn = generation;
      steps.run(kStoreKeyStep, [&] { target = prepareStore(key.size(), raisedIn); });
      if (generation != raisedIn) bucket = kAnyBucket;
    }
    // What is left fails only on an internal fault, which names the step.
    steps.runOnce(kStoreKeyStep, [&] { store(key, hash, target, bucket); });
  }

  void reset() noexcept {
    // Slots beyond nameCount count as empty whatever views they still hold
    // (nothing reads them: a lookup stops at nameCount, and a store fills a
    // slot before nameCount reaches it); slot 1 is within nameCount again.
    at(1) = std::string_view{};
    pool.release();
    index.clear();
    nameCount = 1;
    ++generation;
  }

  // Views into `pool`; those beyond nameCount are left from before the last
  // reset and count as empty.
  std::array<std::string_view, kNameTableBound + 1> slots{};
  NameKeyPool pool;
  NameIndex index;  // filled by both lookups, asked only by the indexed one
  bool indexed;
  int nameCount = 1;
  std::uint64_t generation = 0;  // raised by every reset
};

namespace {

// The record with its flags byte set to the deleted value: bytes 0-71, 0x40,
// bytes 73-511. Only the flags byte differs from the record as read, so the
// marked record is built where it stands; the one thing that can fail comes
// before any byte changes, so a failure leaves the record as it was.
void markDeleted(userlog::RecordBuffer& record) {
  checkAllocation(MemoryPoint::kMarkedRecord);
  record[userlog::kFlagsOffset] = userlog::kDeletedFlag;
}

}  // namespace

NameTable::NameTable() : NameTable(NameLookup::kIndexed) {}

NameTable::NameTable(NameLookup lookup) {
  try {
    impl_ = std::make_unique<Impl>(lookup);
  } catch (const std::bad_alloc&) {
    raiseOutOfMemory();
  }
}

NameTable::~NameTable() = default;

void NameTable::resetNameTable() noexcept { impl_->reset(); }

void NameTable::remember(std::string_view key, std::uint64_t hash, std::size_t bucket, StepRunner& steps) {
  impl_->remember(key, hash, bucket, steps);
}

NameTable::StoreAt NameTable::lookUp(std::string_view key, std::uint64_t hash, userlog::RecordBuffer& inputRecord,
                                     float& duplicatesMarked, StepRunner& steps) {
  Impl& t = *impl_;
  StoreAt at;
  const int j = t.find(key, hash, at.bucket);
  if (j <= t.nameCount) {
    duplicatesMarked += 1;  // never repeated: the restart point is the build below
    steps.run(kMarkRecordStep, [&] { markDeleted(inputRecord); });
  }
  // After a restarted build the table is fresh (nameCount 1), and the key is
  // remembered when its match lay beyond slot 1.
  at.remember = t.nameCount < j;
  return at;
}

int NameTable::nameCount() const { return impl_->nameCount; }

std::string_view NameTable::slot(int index) const {
  if (index < 0 || index > kNameTableBound) throw RunError(codes::kFirstInternal);
  return index <= impl_->nameCount ? impl_->at(index) : std::string_view{};
}

bool NameTable::empty() const { return impl_->pool.empty(); }

}  // namespace dorvane::merge

// Duplicate detection: the run-wide table of remembered name keys, slots 0 to
// kNameTableBound, with an index beside the slots that gives exactly the
// answers of a scan in slot order.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "merge/name_hash.h"
#include "runtypes/run_state.h"
#include "runtypes/step_runner.h"
#include "userlog/user_log_record.h"

namespace dorvane::merge {

inline constexpr int kNameTableBound = 10000;

// The restart points of checkAndRemember, as StepRunner::run names them.
inline constexpr const char* kMarkRecordStep = "building the marked record";
inline constexpr const char* kStoreKeyStep = "storing a name key";

// How the second pass looks a key up: through the index, or by comparing
// every slot in order (kept to measure the index against).
enum class NameLookup { kIndexed, kLinearScan };

class NameTable {
 public:
  NameTable();  // set up: every slot empty, nameCount 1
  explicit NameTable(NameLookup lookup);
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;
  ~NameTable();

  // Empties every slot, releases the storage of every key, nameCount 1.
  void resetNameTable() noexcept;

  // The duplicate check for the record in `inputRecord` whose key is `key`:
  // during the first pass the key is remembered; during the
  // second a remembered key marks the record deleted and raises
  // `duplicatesMarked`, a new key is remembered. Restart points run through
  // `steps`. `key` may point into `inputRecord` only in front of its flags
  // byte, which may change before the key is stored.
  void checkAndRemember(std::string_view key, Pass passFlag, userlog::RecordBuffer& inputRecord,
                        float& duplicatesMarked, StepRunner& steps) {
    checkAndRemember(key, hashNameKey(key), passFlag, inputRecord, duplicatesMarked, steps);
  }
  // The same for a key whose hashNameKey is known already. A key outside 1
  // to 513 bytes is an internal fault, raised before the table changes: the
  // store refuses it, and a lookup finds it nowhere (an empty one would match
  // an empty slot, which the scan refuses).
  void checkAndRemember(std::string_view key, std::uint64_t hash, Pass passFlag, userlog::RecordBuffer& inputRecord,
                        float& duplicatesMarked, StepRunner& steps) {
    // The first pass looks nothing up and stores every key. A key that the
    // second pass finds nowhere is stored where the index's search for it
    // ended.
    StoreAt at;
    if (passFlag == Pass::kSecond) at = lookUp(key, hash, inputRecord, duplicatesMarked, steps);
    if (at.remember) remember(key, hash, at.bucket, steps);
  }

  [[nodiscard]] int nameCount() const;
  [[nodiscard]] std::string_view slot(int index) const;
  // True when no key is remembered (a reset would release nothing).
  [[nodiscard]] bool empty() const;

 private:
  // Whether a key is to be remembered, and where the index's search for it
  // ended: the empty bucket that it goes into, or kAnyBucket when the
  // store is to search for itself.
  static constexpr std::size_t kAnyBucket = ~std::size_t{0};
  struct StoreAt {
    bool remember = true;
    std::size_t bucket = kAnyBucket;
  };

  // Stores the key in the next slot (the store is the restart point).
  void remember(std::string_view key, std::uint64_t hash, std::size_t bucket, StepRunner& steps);
  // The second pass: marks the record when the key is remembered; says
  // whether the key is to be remembered, and where.
  [[nodiscard]] StoreAt lookUp(std::string_view key, std::uint64_t hash, userlog::RecordBuffer& inputRecord,
                               float& duplicatesMarked, StepRunner& steps);

  struct Impl;
  std::unique_ptr<Impl> impl_;  // the slots, the key storage and the index
};

}  // namespace dorvane::merge

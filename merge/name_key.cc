#include "merge/name_key.h"

#include <cstring>

#include "merge/name_key_scan.h"
#include "runtypes/memory_check.h"

namespace dorvane::merge {

// Kept out of line: inlined into the source pass, the scan's loop and its
// hash constant hold registers that the rest of the pass's loop needs
// (callgrind counts 1 to 3 fewer instructions per record this way).
[[gnu::noinline]] void recordNameKeyInto(const userlog::RecordBuffer& record, NameKeyBuffer& key) {
  checkAllocation(MemoryPoint::kNameKey);
  const ScannedNameKey scanned = scanNameKey(record);
  const auto* bytes = reinterpret_cast<const char*>(record.data());
  if (scanned.size <= userlog::kFlagsOffset) {
    key.data_ = bytes;
  } else {
    // The key keeps its NUL, also the one that follows a record without any.
    std::memcpy(key.copy_.data(), bytes, scanned.size - 1);
    key.copy_[scanned.size - 1] = '\0';
    key.data_ = key.copy_.data();
  }
  key.size_ = scanned.size;
  key.hash_ = scanned.hash;
}

}  // namespace dorvane::merge

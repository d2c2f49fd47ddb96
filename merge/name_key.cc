#include "merge/name_key.h"

#include <cstring>
#include <new>

#include "runctl/memory_check.h"

namespace dorvane::merge {

void recordNameKeyInto(const userlog::RecordBuffer& record, std::string& key) {
  checkAllocation(kComputeKeySite);
  const auto* bytes = reinterpret_cast<const char*>(record.data());
  const void* nul = std::memchr(bytes, 0, record.size());
  try {
    if (nul != nullptr) {
      // The key keeps its NUL, so that it is never empty.
      key.assign(bytes, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) + 1);
    } else {
      key.reserve(kMaxNameKeySize);  // before any byte changes: failure leaves `key` intact
      key.assign(bytes, record.size());
      key.push_back('\0');
    }
  } catch (const std::bad_alloc&) {
    raiseOutOfMemory();
  }
}

std::string recordNameKey(const userlog::RecordBuffer& record) {
  std::string key;
  recordNameKeyInto(record, key);
  return key;
}

}  // namespace dorvane::merge

#include "merge/name_key.h"

#include <cstring>
#include <new>

#include "runctl/memory_check.h"

namespace dorvane::merge {

void recordNameKeyInto(const userlog::RecordBuffer& record, NameKeyBuffer& key) {
  checkAllocation(MemoryPoint::kNameKey);
  const auto* bytes = reinterpret_cast<const char*>(record.data());
  const void* nul = std::memchr(bytes, 0, record.size());
  if (nul != nullptr) {
    // The key keeps its NUL, so that it is never empty.
    key.size = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) + 1;
    std::memcpy(key.bytes.data(), bytes, key.size);
  } else {
    std::memcpy(key.bytes.data(), bytes, record.size());
    key.bytes[record.size()] = '\0';
    key.size = kMaxNameKeySize;
  }
}

void recordNameKeyInto(const userlog::RecordBuffer& record, std::string& key) {
  NameKeyBuffer taken;
  recordNameKeyInto(record, taken);
  try {
    key.assign(taken.view());  // on failure `key` keeps what it held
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

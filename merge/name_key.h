// The name key of a user log record: the bytes from its start up to and
// including its first NUL. Keys are compared byte for byte; case, blanks and
// every other byte in front of the NUL count, nothing behind it does.
#pragma once

#include <cstddef>
#include <string>

#include "userlog/user_log_record.h"

namespace dorvane::merge {

// A record without a NUL gives its 512 bytes and one NUL: the longest key.
inline constexpr std::size_t kMaxNameKeySize = userlog::kRecordSize + 1;

// The allocation point of computing a key, as the allocation fault hook sees it.
inline constexpr const char* kComputeKeySite = "computing a name key";

// The record's bytes up to and including its first NUL; a record without a
// NUL gives its 512 bytes and one NUL (1 to 513 bytes). Raises code 7 when
// memory runs out.
[[nodiscard]] std::string recordNameKey(const userlog::RecordBuffer& record);
// The same into `key`, reusing its storage: no allocation once it has grown.
// On failure (code 7) `key` is left as it was.
void recordNameKeyInto(const userlog::RecordBuffer& record, std::string& key);

}  // namespace dorvane::merge

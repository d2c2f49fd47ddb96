// The name key of a user log record: the bytes from its start up to and
// including its first NUL. Keys are compared byte for byte; case, blanks and
// every other byte in front of the NUL count, nothing behind it does.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "userlog/user_log_record.h"

namespace dorvane::merge {

// A record without a NUL gives its 512 bytes and one NUL: the longest key.
inline constexpr std::size_t kMaxNameKeySize = userlog::kRecordSize + 1;

// The record's bytes up to and including its first NUL; a record without a
// NUL gives its 512 bytes and one NUL (1 to 513 bytes). Raises code 7 when
// memory runs out.
[[nodiscard]] std::string recordNameKey(const userlog::RecordBuffer& record);
// The same into `key`, reusing its storage: no allocation once it has grown.
// On failure (code 7) `key` is left as it was.
void recordNameKeyInto(const userlog::RecordBuffer& record, std::string& key);

// Room for the longest key, so that taking a key into it never allocates.
struct NameKeyBuffer {
  std::array<char, kMaxNameKeySize> bytes;  // only the first `size` are the key
  std::size_t size = 0;
  [[nodiscard]] std::string_view view() const { return {bytes.data(), size}; }
};
// The same into `key`. Raises code 7 at the same point as the others (the
// allocation fault hook sees it), with `key` left as it was.
void recordNameKeyInto(const userlog::RecordBuffer& record, NameKeyBuffer& key);

}  // namespace dorvane::merge

// The name key of a user log record: the bytes from its start up to and
// including its first NUL. Keys are compared byte for byte; case, blanks and
// every other byte in front of the NUL count, nothing behind it does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "userlog/user_log_record.h"

namespace dorvane::merge {

// A record without a NUL gives its 512 bytes and one NUL: the longest key.
inline constexpr std::size_t kMaxNameKeySize = userlog::kRecordSize + 1;

// The key of the record last taken into it, with its hash, taken without
// allocating. A key that ends in front of the flags byte is seen in the
// record itself (marking a record changes that byte only); a longer one is
// copied here, so that a mark cannot change it. The record must stay as it
// was, its flags byte aside, while the key is used.
class NameKeyBuffer {
 public:
  NameKeyBuffer() = default;
  NameKeyBuffer(const NameKeyBuffer&) = delete;
  NameKeyBuffer& operator=(const NameKeyBuffer&) = delete;

  [[nodiscard]] std::string_view view() const { return {data_, size_}; }
  [[nodiscard]] std::uint64_t hash() const { return hash_; }

 private:
  friend void recordNameKeyInto(const userlog::RecordBuffer& record, NameKeyBuffer& key);

  std::array<char, kMaxNameKeySize> copy_{};
  const char* data_ = copy_.data();
  std::size_t size_ = 0;
  std::uint64_t hash_ = 0;
};

// The record's bytes up to and including its first NUL; a record without a
// NUL gives its 512 bytes and one NUL (1 to 513 bytes). Raises code 7 when
// memory runs out (the allocation fault hook sees the point), with `key`
// left as it was.
void recordNameKeyInto(const userlog::RecordBuffer& record, NameKeyBuffer& key);

}  // namespace dorvane::merge

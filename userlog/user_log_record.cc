#include "userlog/user_log_record.h"

#include <algorithm>
#include <cstring>

namespace dorvane::userlog {

void assignIntoRecord(RecordBuffer& buffer, std::string_view bytes) {
  // Every record of a merge is a whole record: one copy of known length.
  if (bytes.size() >= kRecordSize) {
    std::memcpy(buffer.data(), bytes.data(), kRecordSize);
    return;
  }
  const std::size_t n = bytes.size();
  std::memcpy(buffer.data(), bytes.data(), n);
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(n), buffer.end(), std::uint8_t{0x20});
}

}  // namespace dorvane::userlog

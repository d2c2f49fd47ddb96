// The user log record: 512 bytes, the user's name from offset 0 up to the
// first NUL, the flags byte at offset 72. No other byte is interpreted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dorvane::userlog {

inline constexpr std::size_t kRecordSize = 512;
inline constexpr std::size_t kFlagsOffset = 72;
inline constexpr std::uint8_t kDeletedFlag = 0x40;

using RecordBuffer = std::array<std::uint8_t, kRecordSize>;

// Copies `bytes` into the buffer from its first byte; a shorter string is
// filled up with blanks (0x20), a longer one is cut at 512 bytes.
void assignIntoRecord(RecordBuffer& buffer, std::string_view bytes);

}  // namespace dorvane::userlog

/*
 * Runs assignIntoRecord on strings shorter than, equal to and longer than a record, checking all
 * 512 bytes each time.
 */
#include "userlog/user_log_record.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvane::userlog {
namespace {

TEST(AssignIntoRecordTest, FillsWithBlanksOrCutsAt512) {
  constexpr struct {
    std::size_t length;
    std::size_t copied;  // bytes of the string that land in the buffer
  } kCases[] = {
      {kRecordSize, kRecordSize}, {kRecordSize - 1, kRecordSize - 1}, {3, 3}, {0, 0}, {kRecordSize + 40, kRecordSize}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    RecordBuffer buffer;
    // A tail byte the call failed to write would still hold 0xEE, not 0x20.
    buffer.fill(0xEE);
    std::string bytes(c.length, '\0');
    // With modulus 251, byte 256 holds 5 rather than 0, so data shifted by 256 would not match.
    for (std::size_t i = 0; i < c.length; ++i) bytes[i] = static_cast<char>(i % 251);
    assignIntoRecord(buffer, bytes);
    for (std::size_t i = 0; i < kRecordSize; ++i) {
      const auto expected = i < c.copied ? static_cast<std::uint8_t>(i % 251) : std::uint8_t{0x20};
      ASSERT_EQ(buffer[i], expected) << "byte " << i;
    }
  }
}

}  // namespace
}  // namespace dorvane::userlog

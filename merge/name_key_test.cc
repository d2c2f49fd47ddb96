#include "merge/name_key.h"

#include <gtest/gtest.h>

#include <string>

#include "merge/name_table_test_support.h"
#include "platform/testing/allocation_faults.h"
#include "runctl/run_error.h"
#include "runctl/run_error_test_support.h"

namespace dorvane::merge {
namespace {

using testing::makeRecord;
using namespace std::string_literals;

userlog::RecordBuffer recordWithoutNul() {
  userlog::RecordBuffer record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>('A' + i % 26);
  return record;
}

TEST(RecordNameKey, EndsAtTheFirstNul) {
  userlog::RecordBuffer nulAtLastByte = recordWithoutNul();
  nulAtLastByte[511] = 0x00;
  const userlog::RecordBuffer noNul = recordWithoutNul();
  const std::string allBytes(reinterpret_cast<const char*>(noNul.data()), noNul.size());

  const struct {
    const char* what;
    userlog::RecordBuffer record;
    std::string key;
  } cases[] = {
      {"a plain name", makeRecord("ALICE SMITH"), "ALICE SMITH\0"s},
      {"case and blanks are kept", makeRecord(" aLiCe  "), " aLiCe  \0"s},
      {"bytes behind the first NUL do not count", makeRecord("AB\0CD\0EF"s), "AB\0"s},
      {"a first byte NUL", makeRecord(""), "\0"s},
      {"the first NUL in the last byte", nulAtLastByte, allBytes.substr(0, 511) + "\0"s},
      {"no NUL at all", noNul, allBytes + "\0"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(recordNameKey(c.record), c.key) << c.what;
  }
  EXPECT_EQ(recordNameKey(noNul).size(), kMaxNameKeySize);
}

TEST(RecordNameKey, IntoReusesTheStorageOfItsString) {
  std::string key;
  key.reserve(kMaxNameKeySize);
  const char* storage = key.data();
  const std::size_t capacity = key.capacity();

  for (const auto& record : {recordWithoutNul(), makeRecord("BOB"), recordWithoutNul(), makeRecord("")}) {
    recordNameKeyInto(record, key);
    EXPECT_EQ(key, recordNameKey(record));
    EXPECT_EQ(key.data(), storage);
    EXPECT_EQ(key.capacity(), capacity);
  }
}

TEST(RecordNameKey, MemoryExhaustedRaisesCode7AndLeavesTheKey) {
  std::string key = "EARLIER\0"s;
  platform::ScopedAllocationFaults failure(MemoryPoint::kNameKey, 1);
  EXPECT_EQ(raisedCode([&] { recordNameKeyInto(makeRecord("CAROL"), key); }), codes::kOutOfMemory);
  EXPECT_EQ(key, "EARLIER\0"s);
  EXPECT_EQ(recordNameKey(makeRecord("CAROL")), "CAROL\0"s);  // the failure was one allocation only
}

}  // namespace
}  // namespace dorvane::merge

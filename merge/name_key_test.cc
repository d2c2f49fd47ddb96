#include "merge/name_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "merge/name_hash.h"
#include "merge/name_key_scan.h"
#include "merge/name_table_test_support.h"
#include "platform/testing/allocation_faults.h"
#include "runtypes/run_error.h"
#include "runtypes/run_error_test_support.h"

namespace dorvane::merge {
namespace {

using testing::makeRecord;
using testing::recordNameKey;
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
    SCOPED_TRACE(c.what);
    NameKeyBuffer key;
    recordNameKeyInto(c.record, key);
    EXPECT_EQ(key.view(), c.key);
    EXPECT_EQ(key.hash(), hashNameKey(c.key));
  }
  EXPECT_EQ(recordNameKey(noNul).size(), kMaxNameKeySize);
}

// A key that reaches the flags byte is a copy: marking the record (which
// sets that byte) leaves it as it was taken. A shorter one is not affected
// by the mark either way.
TEST(RecordNameKey, AMarkDoesNotChangeTheKeyTaken) {
  const struct {
    const char* what;
    std::size_t nameLength;
  } cases[] = {{"ends well in front", 10},
               {"ends just in front", 71},
               {"holds the flags byte", 73},
               {"holds it and more", 300},
               {"has no NUL", 512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    userlog::RecordBuffer record = makeRecord(std::string(c.nameLength, 'N'), 0x41);
    NameKeyBuffer key;
    recordNameKeyInto(record, key);
    const std::string before(key.view());
    record[userlog::kFlagsOffset] = userlog::kDeletedFlag;
    EXPECT_EQ(key.view(), before);
    EXPECT_EQ(key.view().size(), c.nameLength + 1);
  }
}

TEST(RecordNameKey, MemoryExhaustedRaisesCode7AndLeavesTheKey) {
  const userlog::RecordBuffer earlier = makeRecord("EARLIER");
  NameKeyBuffer key;
  recordNameKeyInto(earlier, key);
  platform::ScopedAllocationFaults failure(MemoryPoint::kNameKey, 1);
  EXPECT_EQ(raisedCode([&] { recordNameKeyInto(makeRecord("CAROL"), key); }), codes::kOutOfMemory);
  EXPECT_EQ(key.view(), "EARLIER\0"s);
  EXPECT_EQ(key.hash(), hashNameKey("EARLIER\0"s));
  EXPECT_EQ(recordNameKey(makeRecord("CAROL")), "CAROL\0"s);  // the failure was one allocation only
}

// Every form of the one-pass scan that this target compiles: the one the
// merge uses, and the word-at-a-time form (compiled everywhere, the scan of
// targets without SSE2, and the one that reads words in either byte order).
struct ScanForm {
  const char* name;
  ScannedNameKey (*scan)(const userlog::RecordBuffer&) noexcept;
};
constexpr ScanForm kScanForms[] = {
    {"scanNameKey", scanNameKey},
    {"scanNameKeyByWords", scanNameKeyByWords},
};

// Each form against memchr and the plain hash: every place of the first NUL
// (none included), and records of random bytes.
TEST(NameKeyScan, AgreesWithThePlainSearchAndHash) {
  for (const ScanForm& form : kScanForms) {
    SCOPED_TRACE(form.name);
    std::mt19937 random(20261225);
    const auto noisy = [&random] {
      userlog::RecordBuffer record{};
      for (auto& byte : record) byte = static_cast<std::uint8_t>(1 + random() % 255);
      return record;
    };
    for (std::size_t nul = 0; nul <= userlog::kRecordSize; ++nul) {
      SCOPED_TRACE(nul);
      userlog::RecordBuffer record = noisy();
      if (nul < userlog::kRecordSize) record[nul] = 0x00;
      if (nul + 3 < userlog::kRecordSize) record[nul + 3] = 0x00;  // a second NUL behind the first
      const ScannedNameKey fast = form.scan(record);
      const ScannedNameKey plain = scanNameKeyReference(record);
      EXPECT_EQ(fast.size, nul + 1);
      EXPECT_EQ(fast.size, plain.size);
      EXPECT_EQ(fast.hash, plain.hash);
    }
    for (int i = 0; i < 2000; ++i) {
      userlog::RecordBuffer record{};
      for (auto& byte : record) byte = static_cast<std::uint8_t>(random() % 4 == 0 ? 0 : random());
      const ScannedNameKey fast = form.scan(record);
      const ScannedNameKey plain = scanNameKeyReference(record);
      ASSERT_EQ(fast.size, plain.size) << "record " << i;
      ASSERT_EQ(fast.hash, plain.hash) << "record " << i;
    }
  }
}

// The hash is the same number on every target, whatever its byte order and
// its size_t: words are read as little-endian ones, and all 64 bits are
// kept (the index's tag is the high half). Keys of one word and less, of
// more than one, and with bytes above 0x7F (a sign that must not spread).
TEST(NameKeyScan, TheHashIsTheSameOnEveryTarget) {
  const struct {
    std::string key;
    std::uint64_t hash;
  } kCases[] = {
      {"\0"s, 18086994624849858071U},
      {"ALICE\0"s, 5460505323935481035U},
      {"ABCDEFG\0"s, 18313783132531432795U},
      {"A LONGER NAME THAN SIXTEEN\0"s, 8727543527753482264U},
      {"M\x9ALLER \xE1\xFF\x80\0"s, 14963730523363612108U},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(hashNameKey(c.key), c.hash);
    userlog::RecordBuffer record{};
    std::memcpy(record.data(), c.key.data(), c.key.size());
    for (const ScanForm& form : kScanForms) EXPECT_EQ(form.scan(record).hash, c.hash) << form.name;
  }
}

}  // namespace
}  // namespace dorvane::merge

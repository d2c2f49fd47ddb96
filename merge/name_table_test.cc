/*
 * Runs records through NameTable::checkAndRemember and checks the slots, the count, the duplicates
 * total and the returned record, under both lookup kinds. The fixture's check() takes the key from
 * a record, makes the call and returns the possibly marked copy. Table and total carry over
 * between calls within a test, so a second-pass record is matched against what earlier calls
 * stored. steps_ empties that same table on out of memory or table full and repeats the step,
 * while tests with a DirectStepRunner let the error out and look at what it left behind.
 */
#include "merge/name_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "merge/name_key.h"
#include "merge/name_table_test_support.h"
#include "platform/testing/allocation_faults.h"
#include "runtypes/run_error.h"
#include "runtypes/run_error_test_support.h"

namespace dorvane::merge {
namespace {

using platform::ScopedAllocationFaults;
using testing::makeRecord;
using testing::numberedName;
using testing::recordNameKey;
using testing::ResettingStepRunner;
using namespace std::string_literals;
using Restart = ResettingStepRunner::Restart;

constexpr Pass kFirstPass = Pass::kFirst;
constexpr Pass kSecondPass = Pass::kSecond;

// The record as it would reach the output: byte 72 set to 0x40, all else kept.
userlog::RecordBuffer marked(userlog::RecordBuffer record) {
  record[userlog::kFlagsOffset] = userlog::kDeletedFlag;
  return record;
}

// Letters a to z repeated over all 512 bytes, the flags byte at 72 included, so here that byte is
// part of the name. Passing 0x00 as `last` puts the only NUL in byte 511.
userlog::RecordBuffer recordWithoutNul(std::uint8_t last = 'z') {
  userlog::RecordBuffer record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>('a' + i % 26);
  record[userlog::kRecordSize - 1] = last;
  return record;
}

class NameTableTest : public ::testing::TestWithParam<NameLookup> {
 protected:
  // Runs one record through duplicate detection as the source pass does and
  // returns it as it goes to the output.
  userlog::RecordBuffer check(userlog::RecordBuffer record, Pass passFlag) {
    // The key is a string of its own, built before the call, so marking byte 72 cannot alter it
    // even for a name that runs past that byte.
    table_.checkAndRemember(recordNameKey(record), passFlag, record, duplicates_, steps_);
    return record;
  }
  // Bounds are inclusive. On a freshly reset table name n lands in slot n + 1: remember(1, 3)
  // fills slots 2 to 4 and leaves nameCount at 4.
  void remember(int first, int last) {
    for (int n = first; n <= last; ++n) (void)check(makeRecord(numberedName(n)), kFirstPass);
  }

  NameTable table_{GetParam()};
  ResettingStepRunner steps_{table_};
  float duplicates_ = 0;
};

// nameCount is the position of the last filled slot, not the number of keys, so an empty table has
// 1. Slots 0 to 10000 can be read; 10001 throws.
TEST_P(NameTableTest, SetUpLeavesEverySlotEmpty) {
  remember(1, 3);
  table_.resetNameTable();
  EXPECT_EQ(table_.nameCount(), 1);
  EXPECT_TRUE(table_.empty());
  for (int i = 0; i <= kNameTableBound; ++i) ASSERT_EQ(table_.slot(i), "") << "slot " << i;
  EXPECT_THROW((void)table_.slot(kNameTableBound + 1), RunError);
}

// The first pass stores without looking: the second ALICE gets a slot of its own, and three
// records take the count from 1 to 4.
TEST_P(NameTableTest, FirstPassRemembersEveryNameAndMarksNothing) {
  const auto alice = makeRecord("ALICE");
  const auto aliceDeleted = makeRecord("ALICE", userlog::kDeletedFlag);
  const auto bob = makeRecord("BOB", 0x41);
  EXPECT_EQ(check(alice, kFirstPass), alice);
  EXPECT_EQ(check(aliceDeleted, kFirstPass), aliceDeleted);
  EXPECT_EQ(check(bob, kFirstPass), bob);

  EXPECT_EQ(duplicates_, 0);
  EXPECT_EQ(table_.nameCount(), 4);
  EXPECT_EQ(table_.slot(1), "");  // the first key goes into slot 2
  EXPECT_EQ(table_.slot(2), "ALICE\0"s);
  EXPECT_EQ(table_.slot(3), "ALICE\0"s);
  EXPECT_EQ(table_.slot(4), "BOB\0"s);
  EXPECT_TRUE(steps_.restarts().empty());
}

TEST_P(NameTableTest, SecondPassMarksEveryNameSeenEarlierInTheRun) {
  // The flags byte is never read: a first-file record marked deleted still counts.
  (void)check(makeRecord("ALICE", userlog::kDeletedFlag), kFirstPass);

  const auto alice = makeRecord("ALICE");
  EXPECT_EQ(check(alice, kSecondPass), marked(alice));
  EXPECT_EQ(duplicates_, 1);
  EXPECT_EQ(table_.nameCount(), 2);  // a matched key is not remembered again

  const auto carol = makeRecord("CAROL");
  EXPECT_EQ(check(carol, kSecondPass), carol);  // new in the second file: remembered
  EXPECT_EQ(table_.slot(3), "CAROL\0"s);
  // CAROL was stored by this same pass, so a name repeated within the second file is marked too.
  EXPECT_EQ(check(carol, kSecondPass), marked(carol));
  EXPECT_EQ(check(alice, kSecondPass), marked(alice));
  EXPECT_EQ(duplicates_, 3);
  EXPECT_EQ(table_.nameCount(), 3);
}

TEST_P(NameTableTest, NamesAreEqualByteForByteUpToTheirNul) {
  // Names with a NUL inside need the s suffix: a plain literal would become a string_view that
  // ends at the first NUL.
  const struct {
    const char* what;
    userlog::RecordBuffer first;
    userlog::RecordBuffer second;
    bool sameName;
  } cases[] = {
      {"capitals and mixed case", makeRecord("ALICE"), makeRecord("Alice"), false},
      {"a trailing blank", makeRecord("ALICE"), makeRecord("ALICE "), false},
      {"a prefix", makeRecord("ALICE"), makeRecord("ALIC"), false},
      {"different bytes behind the NUL", makeRecord("ALICE\0one"s), makeRecord("ALICE\0two"s), true},
      {"both begin with NUL", makeRecord(""), makeRecord("", 0x01), true},
      {"the same 512 bytes without NUL", recordWithoutNul(), recordWithoutNul(), true},
      {"no NUL, last byte differs", recordWithoutNul('y'), recordWithoutNul('z'), false},
      {"no NUL against a NUL in the last byte", recordWithoutNul(0x00), recordWithoutNul(), false},
  };
  for (const auto& c : cases) {
    // Without the reset, the record ending in 'z' from the sixth case would still match in the
    // seventh and eighth, which expect a new name.
    table_.resetNameTable();
    duplicates_ = 0;
    (void)check(c.first, kFirstPass);
    const auto out = check(c.second, kSecondPass);
    EXPECT_EQ(out, c.sameName ? marked(c.second) : c.second) << c.what;
    EXPECT_EQ(duplicates_, c.sameName ? 1 : 0) << c.what;
  }
}

// An unused slot reads as a string of length 0, but the key of an empty name is one byte long, the
// NUL. The first such record is therefore new.
TEST_P(NameTableTest, EmptySlotOneNeverMatchesTheNulKey) {
  const auto nulFirst = makeRecord("");
  EXPECT_EQ(check(nulFirst, kSecondPass), nulFirst);
  EXPECT_EQ(table_.slot(2), "\0"s);
  EXPECT_EQ(check(nulFirst, kSecondPass), marked(nulFirst));
  EXPECT_EQ(duplicates_, 1);
}

TEST_P(NameTableTest, MarkingSetsTheWholeFlagsByteAndNothingElse) {
  (void)check(makeRecord("DAVE"), kFirstPass);
  // Setting the bit with OR would turn 0x01 into 0x41 and leave 0xC0 as it is; only replacing the
  // byte gives 0x40 for all five values.
  for (const std::uint8_t flags : std::array<std::uint8_t, 5>{0x00, 0x01, 0x41, 0xC0, 0xFF}) {
    const auto record = makeRecord("DAVE", flags);
    auto expected = record;
    expected[userlog::kFlagsOffset] = 0x40;
    EXPECT_EQ(check(record, kSecondPass), expected) << "flags " << int{flags};
  }
}

TEST_P(NameTableTest, RecordAlreadyMarkedWithANewNameIsLeftAsRead) {
  duplicates_ = 4;
  const auto record = makeRecord("ERIN", userlog::kDeletedFlag);
  EXPECT_EQ(check(record, kSecondPass), record);
  EXPECT_EQ(duplicates_, 4);
  EXPECT_EQ(table_.slot(2), "ERIN\0"s);
}

TEST_P(NameTableTest, FullTableResetsAndTheKeyLandsInSlotOne) {
  duplicates_ = 5;
  remember(1, kNameTableBound - 1);  // slots 2 to 10000
  EXPECT_TRUE(steps_.restarts().empty());
  EXPECT_EQ(table_.nameCount(), kNameTableBound);
  EXPECT_EQ(table_.slot(kNameTableBound), numberedName(kNameTableBound - 1) + "\0"s);

  // Key 10000 finds no slot left. The runner resets the table, which puts nameCount back to 1, and
  // repeats only the store, which then writes to slot 1 without advancing the count.
  remember(kNameTableBound, kNameTableBound);
  EXPECT_EQ(steps_.restarts(), (std::vector<Restart>{{kStoreKeyStep, codes::kNameTableFull}}));
  EXPECT_EQ(table_.nameCount(), 1);
  EXPECT_EQ(table_.slot(1), numberedName(kNameTableBound) + "\0"s);
  EXPECT_EQ(table_.slot(2), "");

  // What was remembered before the reset is forgotten; the count goes on.
  const auto early = makeRecord(numberedName(7));
  EXPECT_EQ(check(early, kSecondPass), early);
  EXPECT_EQ(table_.slot(2), numberedName(7) + "\0"s);
  EXPECT_EQ(duplicates_, 5);
  EXPECT_EQ(check(makeRecord(numberedName(kNameTableBound)), kSecondPass)[userlog::kFlagsOffset], 0x40);
  EXPECT_EQ(duplicates_, 6);

  // After a reset 10000 keys fit: slots 1 to 10000.
  remember(1, kNameTableBound - 2);
  // Slots 1 and 2 are taken, so 9998 more names fill slots 3 to 10000 without another restart. A
  // table reset between records skips slot 1 and takes only 9999.
  EXPECT_EQ(table_.nameCount(), kNameTableBound);
  EXPECT_EQ(steps_.restarts().size(), 1u);
}

TEST_P(NameTableTest, FullTableWithoutTheTrapRaisesCode9AndKeepsItsKeys) {
  remember(1, kNameTableBound - 1);
  DirectStepRunner direct;
  auto record = makeRecord("ONE TOO MANY");
  const std::string key = recordNameKey(record);
  EXPECT_EQ(raisedCode([&] { table_.checkAndRemember(key, kFirstPass, record, duplicates_, direct); }),
            codes::kNameTableFull);
  EXPECT_EQ(table_.nameCount(), kNameTableBound);
  EXPECT_EQ(table_.slot(kNameTableBound), numberedName(kNameTableBound - 1) + "\0"s);
  EXPECT_EQ(check(makeRecord(numberedName(1)), kSecondPass)[userlog::kFlagsOffset], 0x40);
}

TEST_P(NameTableTest, ResetForgetsEveryName) {
  remember(1, 3);
  table_.resetNameTable();
  EXPECT_TRUE(table_.empty());
  EXPECT_EQ(table_.nameCount(), 1);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(table_.slot(i), "") << "slot " << i;
  const auto record = makeRecord(numberedName(2));
  // Blank slots do not show that the lookup has forgotten as well; a second-pass record with an
  // old name does.
  EXPECT_EQ(check(record, kSecondPass), record);
  EXPECT_EQ(table_.slot(2), numberedName(2) + "\0"s);
}

TEST_P(NameTableTest, StoreOutOfMemoryRestartsOnlyTheStoreIntoSlotOne) {
  remember(1, 3);
  {
    ScopedAllocationFaults failure(MemoryPoint::kStoredKey, 1);
    (void)check(makeRecord("FRANK"), kFirstPass);
  }
  // FRANK was due in slot 5. Had the count been advanced again after the reset, the key would be
  // in slot 2 instead of 1.
  EXPECT_EQ(steps_.restarts(), (std::vector<Restart>{{kStoreKeyStep, codes::kOutOfMemory}}));
  EXPECT_EQ(table_.nameCount(), 1);
  EXPECT_EQ(table_.slot(1), "FRANK\0"s);
  EXPECT_EQ(table_.slot(2), "");
  (void)check(makeRecord("GRACE"), kFirstPass);
  EXPECT_EQ(table_.slot(2), "GRACE\0"s);
  EXPECT_EQ(check(makeRecord("FRANK"), kSecondPass)[userlog::kFlagsOffset], 0x40);
}

TEST_P(NameTableTest, MarkOutOfMemoryRestartsTheBuildAndRemembersTheKey) {
  remember(1, 3);
  const auto record = makeRecord(numberedName(2), 0x81);
  userlog::RecordBuffer out;
  {
    ScopedAllocationFaults failure(MemoryPoint::kMarkedRecord, 1);
    out = check(record, kSecondPass);
  }
  // Name 2 was matched in slot 3. The reset during marking lowers nameCount to 1, so the match
  // position now lies beyond it, and the key is stored as if new, in slot 2.
  EXPECT_EQ(steps_.restarts(), (std::vector<Restart>{{kMarkRecordStep, codes::kOutOfMemory}}));
  EXPECT_EQ(out, marked(record));
  EXPECT_EQ(duplicates_, 1);  // counted once, not again on the restart
  EXPECT_EQ(table_.nameCount(), 2);
  EXPECT_EQ(table_.slot(2), numberedName(2) + "\0"s);
}

// Here the match position and the nameCount after the reset are both 1. The position is not beyond
// the count, so the key is not stored, although the record is marked and counted.
TEST_P(NameTableTest, MarkOutOfMemoryAfterAMatchInSlotOneRemembersNothing) {
  remember(1, kNameTableBound);  // the last key lands in slot 1
  ASSERT_EQ(table_.slot(1), numberedName(kNameTableBound) + "\0"s);
  const auto record = makeRecord(numberedName(kNameTableBound));
  userlog::RecordBuffer out;
  {
    ScopedAllocationFaults failure(MemoryPoint::kMarkedRecord, 1);
    out = check(record, kSecondPass);
  }
  EXPECT_EQ(out, marked(record));
  EXPECT_EQ(duplicates_, 1);
  EXPECT_EQ(table_.nameCount(), 1);  // j was 1, not beyond nameCount
  EXPECT_TRUE(table_.empty());
}

TEST_P(NameTableTest, FailedStepLeavesNothingHalfDone) {
  remember(1, 2);
  DirectStepRunner direct;
  auto record = makeRecord("HEIDI");
  {
    ScopedAllocationFaults failure(MemoryPoint::kStoredKey, 1);
    EXPECT_THROW(table_.checkAndRemember(recordNameKey(record), kSecondPass, record, duplicates_, direct), RunError);
  }
  // Names 1 and 2 fill slots 2 and 3. The failed store leaves the count at 3, so the retry below
  // uses slot 4.
  EXPECT_EQ(table_.nameCount(), 3);
  EXPECT_EQ(table_.slot(4), "");
  EXPECT_EQ(check(record, kSecondPass), record);  // the key was never half-stored
  EXPECT_EQ(table_.slot(4), "HEIDI\0"s);

  auto again = makeRecord("HEIDI");
  {
    ScopedAllocationFaults failure(MemoryPoint::kMarkedRecord, 1);
    EXPECT_THROW(table_.checkAndRemember(recordNameKey(again), kSecondPass, again, duplicates_, direct), RunError);
  }
  EXPECT_EQ(again, makeRecord("HEIDI"));  // the record is replaced whole or not at all
}

TEST_P(NameTableTest, KeyOutsideOneTo513BytesIsAnInternalFault) {
  auto record = makeRecord("IVAN");
  for (const Pass pass : {kFirstPass, kSecondPass}) {
    // The keys are 0 and 514 bytes long. An empty key would equal the unused slot 1 in a
    // second-pass search, so its length has to be rejected before any lookup.
    for (const std::string& key : {""s, std::string(kMaxNameKeySize + 1, 'x')}) {
      SCOPED_TRACE("pass " + std::to_string(static_cast<int>(pass)) + ", key of " + std::to_string(key.size()) +
                   " bytes");
      EXPECT_GE(raisedCode([&] { table_.checkAndRemember(key, pass, record, duplicates_, steps_); }),
                codes::kFirstInternal);
      EXPECT_TRUE(table_.empty());
      EXPECT_EQ(table_.nameCount(), 1);
      EXPECT_EQ(record, makeRecord("IVAN"));
    }
  }
}

std::string lookupName(const ::testing::TestParamInfo<NameLookup>& param) {
  return param.param == NameLookup::kIndexed ? "Indexed" : "LinearScan";
}

INSTANTIATE_TEST_SUITE_P(BothLookups, NameTableTest, ::testing::Values(NameLookup::kIndexed, NameLookup::kLinearScan),
                         lookupName);

}  // namespace
}  // namespace dorvane::merge

// The index must give exactly the answers of the scan in slot order. Both
// tables see the same long random run, with resets from a full table and
// from injected allocation failures in both passes.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "merge/name_key.h"
#include "merge/name_table.h"
#include "merge/name_table_test_support.h"
#include "platform/testing/allocation_faults.h"

namespace dorvane::merge {
namespace {

using testing::ResettingStepRunner;

// Memory faults at chosen call numbers of each point; each table has a plan
// of its own, so two tables making the same calls see the same failures. The
// numbers put a failed store in each pass, after its first full table, and a
// failed mark in the second.
platform::AllocationFaults replayedAllocationFaults() {
  platform::AllocationFaults faults;
  faults.failCall(MemoryPoint::kStoredKey, 14000).failCall(MemoryPoint::kStoredKey, 25500);
  faults.failCall(MemoryPoint::kMarkedRecord, 11000);
  return faults;
}

userlog::RecordBuffer randomRecord(std::mt19937& random) {
  // Short names from four bytes: many repeats among short names, mostly new
  // long ones, so that both marks and a full table happen.
  static constexpr char kAlphabet[] = {'a', 'A', ' ', '\xFF'};
  userlog::RecordBuffer record{};
  for (auto& b : record) b = static_cast<std::uint8_t>(random());
  if (random() % 1000 != 0) {  // otherwise no NUL at all, when the draw gives none
    const std::size_t length = random() % 9;
    for (std::size_t i = 0; i < length; ++i) record[i] = static_cast<std::uint8_t>(kAlphabet[random() % 4]);
    record[length] = 0x00;
  } else {
    for (auto& b : record) b = static_cast<std::uint8_t>('a' + random() % 2);
  }
  return record;
}

TEST(NameTableIndex, GivesTheAnswersOfTheLinearScan) {
  constexpr int kFirstFileRecords = 19500;
  constexpr int kSecondFileRecords = 20000;
  NameTable indexed(NameLookup::kIndexed);
  NameTable scan(NameLookup::kLinearScan);
  ResettingStepRunner indexedSteps(indexed);
  ResettingStepRunner scanSteps(scan);
  float indexedMarked = 0;
  float scanMarked = 0;
  std::mt19937 random(20240611);
  platform::AllocationFaults indexedFaults = replayedAllocationFaults();
  platform::AllocationFaults scanFaults = replayedAllocationFaults();
  NameKeyBuffer key;

  for (const Pass pass : {Pass::kFirst, Pass::kSecond}) {
    const int records = pass == Pass::kFirst ? kFirstFileRecords : kSecondFileRecords;
    const std::size_t restartsBefore = indexedSteps.restarts().size();
    for (int k = 1; k <= records; ++k) {
      const userlog::RecordBuffer record = randomRecord(random);
      recordNameKeyInto(record, key);
      userlog::RecordBuffer a = record;
      userlog::RecordBuffer b = record;
      {
        platform::ScopedAllocationFaults faults(indexedFaults);
        indexed.checkAndRemember(key.view(), key.hash(), pass, a, indexedMarked, indexedSteps);
      }
      {
        platform::ScopedAllocationFaults faults(scanFaults);
        scan.checkAndRemember(key.view(), pass, b, scanMarked, scanSteps);
      }

      ASSERT_EQ(a, b) << "pass " << static_cast<int>(pass) << " record " << k;
      ASSERT_EQ(indexedMarked, scanMarked) << "pass " << static_cast<int>(pass) << " record " << k;
      ASSERT_EQ(indexed.nameCount(), scan.nameCount()) << "pass " << static_cast<int>(pass) << " record " << k;
      ASSERT_EQ(indexedSteps.restarts(), scanSteps.restarts()) << "pass " << static_cast<int>(pass) << " record " << k;
    }
    // The run must have gone through resets of both kinds in this pass.
    int full = 0;
    int outOfMemory = 0;
    for (std::size_t i = restartsBefore; i < indexedSteps.restarts().size(); ++i) {
      (indexedSteps.restarts()[i].code == codes::kNameTableFull ? full : outOfMemory) += 1;
    }
    EXPECT_GT(full, 0) << "pass " << static_cast<int>(pass);
    EXPECT_GT(outOfMemory, 0) << "pass " << static_cast<int>(pass);
  }
  EXPECT_GT(indexedMarked, 1000);
  for (int i = 0; i <= kNameTableBound; ++i) ASSERT_EQ(indexed.slot(i), scan.slot(i)) << "slot " << i;
}

}  // namespace
}  // namespace dorvane::merge

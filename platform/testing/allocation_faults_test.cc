/*
 * Tests the fault plans through checkAllocation itself, with each run of checks written as a
 * string so that the place of a failure shows. The cases cover where a fault starts and how long
 * it lasts, counting from the moment of planning, nested scopes, and one plan carried over several
 * scopes.
 */
#include "platform/testing/allocation_faults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtypes/memory_check.h"
#include "runtypes/run_error.h"

namespace dorvane::platform {
namespace {

// Which of the next `checks` checks at `point` fail, as a string of '.'
// (passed) and 'x' (code 7).
std::string outcomes(MemoryPoint point, int checks) {
  std::string seen;
  for (int i = 0; i < checks; ++i) {
    try {
      checkAllocation(point);
      seen += '.';
    } catch (const RunError& error) {
      // A RunError with another code becomes '?', which matches no expected string; an exception
      // of another type leaves the helper.
      seen += error.code() == codes::kOutOfMemory ? 'x' : '?';
    }
  }
  return seen;
}

TEST(AllocationFaultsTest, FailsTheNthCheckAtItsPointForSoManyChecks) {
  struct Case {
    const char* name;
    int nth;
    int times;
    const char* stored;  // the outcomes at kStoredKey
  };
  const Case cases[] = {
      {"the next check", 1, 1, "x....."},
      {"the third, twice", 3, 2, "..xx.."},
      {"from the second on", 2, AllocationFaults::kEveryCall, ".xxxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedAllocationFaults faults(MemoryPoint::kStoredKey, c.nth, c.times);
    // Checks at the other point leave the count at kStoredKey at 0, so nth 3 with times 2 still
    // fails its calls 3 and 4.
    EXPECT_EQ(outcomes(MemoryPoint::kNameKey, 3), "...") << "another point";
    EXPECT_EQ(outcomes(MemoryPoint::kStoredKey, 6), c.stored);
    EXPECT_EQ(faults.callCount(MemoryPoint::kStoredKey), 6);
    EXPECT_EQ(faults.callCount(MemoryPoint::kNameKey), 3);
  }
}

TEST(AllocationFaultsTest, CountsFromWhenTheFaultIsPlannedAndPlansAddUp) {
  ScopedAllocationFaults faults;
  EXPECT_EQ(outcomes(MemoryPoint::kMarkedRecord, 2), "..");
  // Two checks are already counted, so the plans fall on calls 4 and 6; the five checks below are
  // calls 3 to 7, of which the second and the fourth fail.
  faults.failCall(MemoryPoint::kMarkedRecord, 2).failCall(MemoryPoint::kMarkedRecord, 4);
  EXPECT_EQ(outcomes(MemoryPoint::kMarkedRecord, 5), ".x.x.");
  faults.clear();
  EXPECT_EQ(outcomes(MemoryPoint::kMarkedRecord, 2), "..");
  EXPECT_EQ(faults.callCount(MemoryPoint::kMarkedRecord), 2);
  faults.failEverywhere();
  EXPECT_EQ(outcomes(MemoryPoint::kRecordFile, 2) + outcomes(MemoryPoint::kConsoleText, 1), "xxx");
}

TEST(AllocationFaultsTest, TheEndOfAScopePutsBackWhatWasBefore) {
  EXPECT_EQ(outcomes(MemoryPoint::kNameField, 1), ".") << "no plan: nothing fails";
  {
    ScopedAllocationFaults outer(MemoryPoint::kNameField, 1, AllocationFaults::kEveryCall);
    {
      ScopedAllocationFaults inner;
      EXPECT_EQ(outcomes(MemoryPoint::kNameField, 2), "..");
      EXPECT_EQ(outer.callCount(MemoryPoint::kNameField), 0) << "the inner plan took the checks";
    }
    EXPECT_EQ(outcomes(MemoryPoint::kNameField, 2), "xx");
  }
  EXPECT_EQ(outcomes(MemoryPoint::kNameField, 1), ".");
}

TEST(AllocationFaultsTest, AKeptPlanCountsOnOverSeveralScopes) {
  AllocationFaults plan;
  plan.failCall(MemoryPoint::kNameKey, 3);
  std::string seen;
  // One check per scope: the third scope makes call 3, because the count lives in the plan and not
  // in the scope.
  for (int scope = 0; scope < 4; ++scope) {
    ScopedAllocationFaults faults(plan);
    seen += outcomes(MemoryPoint::kNameKey, 1);
  }
  EXPECT_EQ(seen, "..x.");
  EXPECT_EQ(plan.callCount(MemoryPoint::kNameKey), 4);
}

}  // namespace
}  // namespace dorvane::platform

// A memory-fault double for tests: while a ScopedAllocationFaults lives, the
// run's memory checks (checkAllocation) are counted per point, and the
// planned ones fail with code 7 as if the memory were exhausted there. Its
// end puts back what was there before, so a failed assertion never leaves
// the next test short of memory.
#pragma once

#include <map>
#include <vector>

#include "runtypes/memory_check.h"

namespace dorvane::platform {

// Which memory checks fail, and how many were made at each point. Kept apart
// from the installing scope so that one plan can count on over several
// scopes (two tables run in turn, each with its own plan).
class AllocationFaults {
 public:
  static constexpr int kEveryCall = 1 << 30;

  // The nth check at `point` counted by this plan (1: the next one), and the
  // `times - 1` checks after it, fail. Several plans for one point add up.
  AllocationFaults& failCall(MemoryPoint point, int nth = 1, int times = 1);
  // Every check at every point fails, as when no memory is left at all.
  AllocationFaults& failEverywhere();
  // Forgets the plans and the counts.
  void clear();
  // How many checks were made at `point`, failed ones included.
  [[nodiscard]] int callCount(MemoryPoint point) const;

  // Counts a check at `point`; true when it is to fail.
  [[nodiscard]] bool check(MemoryPoint point);

 private:
  struct PlannedFault {
    MemoryPoint point;
    int firstCall;
    int lastCall;
  };
  std::vector<PlannedFault> planned_;
  std::map<MemoryPoint, int> calls_;
  bool everywhere_ = false;
};

// Routes the run's memory checks to a plan for as long as it lives: its own
// one (failCall and the rest reach it), or a plan the caller keeps.
class ScopedAllocationFaults {
 public:
  ScopedAllocationFaults();
  explicit ScopedAllocationFaults(AllocationFaults& shared);
  // Its own plan, with one fault planned: see AllocationFaults::failCall.
  explicit ScopedAllocationFaults(MemoryPoint point, int nth = 1, int times = 1);
  ScopedAllocationFaults(const ScopedAllocationFaults&) = delete;
  ScopedAllocationFaults& operator=(const ScopedAllocationFaults&) = delete;
  ~ScopedAllocationFaults();

  ScopedAllocationFaults& failCall(MemoryPoint point, int nth = 1, int times = 1);
  ScopedAllocationFaults& failEverywhere();
  void clear() { faults_.clear(); }
  [[nodiscard]] int callCount(MemoryPoint point) const { return faults_.callCount(point); }

 private:
  static bool routeCheck(MemoryPoint point);

  AllocationFaults own_;
  AllocationFaults& faults_;
  AllocationFaults* previous_;
};

}  // namespace dorvane::platform

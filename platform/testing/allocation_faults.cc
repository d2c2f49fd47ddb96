/*
 * Counts memory checks per point and decides from planned call ranges which of them fail. A scope
 * makes its plan the active one and sets the hook, whose plain function hands each check to
 * whichever plan is active and returns that plan's answer. Scopes nest through the saved previous
 * plan, so they must end in the reverse order of their creation.
 */
#include "platform/testing/allocation_faults.h"

#include <algorithm>

namespace dorvane::platform {
namespace {

// The plan the installed hook reaches; the hook is a plain function, so the
// plan lives here.
AllocationFaults* activeFaults = nullptr;

}  // namespace

AllocationFaults& AllocationFaults::failCall(MemoryPoint point, int nth, int times) {
  // The range is fixed in absolute call numbers: after 2 checks, nth 2 and times 1 give 4 to 4. A
  // large `times` is cut to kEveryCall, so the sum cannot overflow.
  const int first = callCount(point) + nth;
  const int last = times >= kEveryCall - first ? kEveryCall : first + times - 1;
  planned_.push_back({point, first, last});
  return *this;
}

AllocationFaults& AllocationFaults::failEverywhere() {
  everywhere_ = true;
  return *this;
}

void AllocationFaults::clear() {
  planned_.clear();
  calls_.clear();
  everywhere_ = false;
}

int AllocationFaults::callCount(MemoryPoint point) const {
  const auto found = calls_.find(point);
  return found == calls_.end() ? 0 : found->second;
}

bool AllocationFaults::check(MemoryPoint point) {
  const int call = ++calls_[point];
  return everywhere_ || std::any_of(planned_.begin(), planned_.end(), [&](const PlannedFault& fault) {
           return fault.point == point && call >= fault.firstCall && call <= fault.lastCall;
         });
}

ScopedAllocationFaults::ScopedAllocationFaults() : ScopedAllocationFaults(own_) {}

ScopedAllocationFaults::ScopedAllocationFaults(AllocationFaults& shared) : faults_(shared), previous_(activeFaults) {
  activeFaults = &faults_;
  setAllocationFaultHook(&routeCheck);
}

ScopedAllocationFaults::ScopedAllocationFaults(MemoryPoint point, int nth, int times) : ScopedAllocationFaults() {
  own_.failCall(point, nth, times);
}

ScopedAllocationFaults::~ScopedAllocationFaults() {
  activeFaults = previous_;
  // The hook stays while an outer scope remains, since routeCheck reads activeFaults afresh at
  // each check.
  setAllocationFaultHook(previous_ != nullptr ? &routeCheck : nullptr);
}

ScopedAllocationFaults& ScopedAllocationFaults::failCall(MemoryPoint point, int nth, int times) {
  faults_.failCall(point, nth, times);
  return *this;
}

ScopedAllocationFaults& ScopedAllocationFaults::failEverywhere() {
  faults_.failEverywhere();
  return *this;
}

bool ScopedAllocationFaults::routeCheck(MemoryPoint point) {
  return activeFaults != nullptr && activeFaults->check(point);
}

}  // namespace dorvane::platform

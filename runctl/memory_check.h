// Memory exhaustion as the run sees it: code 7. Allocation points of the run
// call checkAllocation before they allocate, so that tests can make a chosen
// allocation fail; a real std::bad_alloc is turned into the same code by
// raiseOutOfMemory at the place that catches it.
#pragma once

#include "runctl/run_error.h"

namespace dorvane {

// Returns true when the allocation at `site` is to fail.
using AllocationFaultHook = bool (*)(const char* site);

namespace detail {
inline AllocationFaultHook allocationFaultHook = nullptr;
}

// Installs (or, with nullptr, removes) the hook. For tests only.
inline void setAllocationFaultHook(AllocationFaultHook hook) noexcept { detail::allocationFaultHook = hook; }

[[noreturn]] inline void raiseOutOfMemory() { throw RunError(codes::kOutOfMemory); }

// Raises code 7 when the test hook asks this allocation to fail.
inline void checkAllocation(const char* site) {
  if (detail::allocationFaultHook != nullptr && detail::allocationFaultHook(site)) raiseOutOfMemory();
}

}  // namespace dorvane

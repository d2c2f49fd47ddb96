// Memory exhaustion as the run sees it: code 7. The run checks at each point
// where it may run out of memory, so that a test can make a chosen point
// fail, under any build (the sanitizers' allocators included); a real
// std::bad_alloc is turned into the same code by raiseOutOfMemory at the
// place that catches it.
#pragma once

#include "runtypes/run_error.h"

namespace dorvane {

// The points where the run may find its memory exhausted. Each lies in a
// step that the error trap restarts from its beginning after code 7; some
// stand for storage the run's texts and records take in principle, even
// where this program keeps them in buffers made once.
enum class MemoryPoint {
  kRecordFile,    // a RecordFile and its record buffer, reserved at an open
  kConsoleText,   // a text the console makes: blanks, a key read, an upper-cased copy
  kNameKey,       // the name key taken from a record
  kNameField,     // the 20-byte name field of a progress row
  kStoredKey,     // a copy of a name key kept by the name table
  kMarkedRecord,  // the record marked deleted, built from the record read
};

// Returns true when the check at `point` is to fail.
using AllocationFaultHook = bool (*)(MemoryPoint point);

namespace detail {
inline AllocationFaultHook allocationFaultHook = nullptr;
}

// Installs (or, with nullptr, removes) the hook. For tests only.
inline void setAllocationFaultHook(AllocationFaultHook hook) noexcept { detail::allocationFaultHook = hook; }

// True when a test hook may make a check fail: a step that can fail in no
// other way cannot fail while this is false.
[[nodiscard]] inline bool allocationFaultsArmed() noexcept { return detail::allocationFaultHook != nullptr; }

[[noreturn]] inline void raiseOutOfMemory() { throw RunError(codes::kOutOfMemory); }

// Raises code 7 when the test hook asks this point to fail.
inline void checkAllocation(MemoryPoint point) {
  if (detail::allocationFaultHook != nullptr && detail::allocationFaultHook(point)) raiseOutOfMemory();
}

}  // namespace dorvane

/*
 * Upper-cases a copy of the text and turns std::bad_alloc from it into the out-of-memory error.
 */
#include "console/upper_case.h"

#include <new>

#include "platform/cp437/cp437_case.h"
#include "runtypes/memory_check.h"

namespace dorvane::console {

std::string upperCase(std::string_view text) {
  // Outside the try, so anything it throws passes on unconverted.
  checkAllocation(MemoryPoint::kConsoleText);
  try {
    return platform::cp437UpperCased(text);
  } catch (const std::bad_alloc&) {
    raiseOutOfMemory();
  }
}

}  // namespace dorvane::console

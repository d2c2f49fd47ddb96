// For tests: which code an operation raised.
#pragma once

#include <gtest/gtest.h>

#include "runtypes/run_error.h"

namespace dorvane {

// The code of the `Error` (RunError or a kind of it) that `action` raises;
// 0, with a failure of the test, when it raises none.
template <class Error = RunError, class Action>
int raisedCode(Action&& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.code();
  }
  ADD_FAILURE() << "no failure raised";
  return 0;
}

}  // namespace dorvane

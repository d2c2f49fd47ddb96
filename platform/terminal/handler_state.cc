#include "platform/terminal/handler_state.h"

namespace dorvane::platform::handlers {
namespace {

// Constant-initialised: in place before any constructor runs, and so before
// any handler can be installed.
constinit HandlerState gHandlerState;

}  // namespace

HandlerState& state() noexcept { return gHandlerState; }

}  // namespace dorvane::platform::handlers

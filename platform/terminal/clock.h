// A cheap clock, for timing the wait after ESC and for pacing frames when
// no timer is at hand.
#pragma once

#include <cstdint>
#include <functional>

namespace dorvane::platform {

// Milliseconds on a clock that never goes back; only differences mean anything.
using Clock = std::function<std::int64_t()>;

// The host's coarse monotonic clock, read without entering the kernel.
[[nodiscard]] std::int64_t monotonicMilliseconds() noexcept;

}  // namespace dorvane::platform

// A cheap clock for pacing frames and timing the wait after ESC.
#pragma once

#include <cstdint>
#include <functional>

namespace dorvane::platform {

// Milliseconds on a clock that never goes back; only differences mean anything.
using Clock = std::function<std::int64_t()>;

// The host's coarse monotonic clock, read without entering the kernel.
[[nodiscard]] std::int64_t monotonicMilliseconds() noexcept;

}  // namespace dorvane::platform

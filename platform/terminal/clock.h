// A cheap clock, for timing the wait after ESC and for pacing frames when
// no timer is at hand.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

namespace dorvane::platform {

// Milliseconds on a clock that never goes back; only differences mean anything.
using Clock = std::function<std::int64_t()>;

// The host's coarse monotonic clock, read without entering the kernel.
[[nodiscard]] inline std::int64_t monotonicMilliseconds() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace dorvane::platform

// Copying a few bytes without a call: name keys are mostly shorter than 32
// bytes, and every key the name table remembers is copied into its pool.
// Up to 32 bytes go as two loads and two stores of a fixed width that may
// overlap; longer runs go to memcpy, the plain form that a test compares
// this with.
#pragma once

#include <cstddef>
#include <cstring>

namespace dorvane::merge {

namespace detail {
template <std::size_t Width>
inline void copyEnds(char* to, const char* from, std::size_t count) noexcept {
  char head[Width];
  char tail[Width];
  std::memcpy(head, from, Width);
  std::memcpy(tail, from + count - Width, Width);
  std::memcpy(to, head, Width);
  std::memcpy(to + count - Width, tail, Width);
}
}  // namespace detail

// The same bytes as std::memcpy(to, from, count); the two must not overlap.
inline void copyShort(char* to, const char* from, std::size_t count) noexcept {
  if (count >= 16) {
    if (count > 32) {
      std::memcpy(to, from, count);
    } else {
      detail::copyEnds<16>(to, from, count);
    }
  } else if (count >= 8) {
    detail::copyEnds<8>(to, from, count);
  } else if (count >= 4) {
    detail::copyEnds<4>(to, from, count);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

}  // namespace dorvane::merge

// The bytes behind a sample record's name: a fixed linear congruential
// sequence, the same on every machine, seeded by the record's log and place.
#pragma once

#include <cstdint>

namespace dorvane::tools {

class SampleFiller {
 public:
  // A 64-bit seed is folded to the generator's 32 bits; a seed below 2^32
  // is taken as it is.
  explicit SampleFiller(std::uint64_t seed) : state_(static_cast<std::uint32_t>(seed ^ (seed >> 32))) {}

  std::uint8_t next() {
    state_ = state_ * 1664525U + 1013904223U;
    return static_cast<std::uint8_t>(state_ >> 24);
  }

 private:
  std::uint32_t state_;
};

}  // namespace dorvane::tools

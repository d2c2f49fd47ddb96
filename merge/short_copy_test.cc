#include "merge/short_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace dorvane::merge {
namespace {

// The short copy against memcpy, for every length up to past its widths.
TEST(ShortCopy, CopiesTheSameBytesAsMemcpy) {
  char from[80];
  for (std::size_t i = 0; i < sizeof from; ++i) from[i] = static_cast<char>('a' + i % 26);
  for (std::size_t count = 0; count <= 70; ++count) {
    SCOPED_TRACE(count);
    std::string fast(80, '#');
    std::string plain(80, '#');
    copyShort(fast.data() + 3, from + 1, count);
    std::memcpy(plain.data() + 3, from + 1, count);
    EXPECT_EQ(fast, plain);
  }
}

}  // namespace
}  // namespace dorvane::merge

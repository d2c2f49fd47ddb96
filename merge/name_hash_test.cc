#include "merge/name_hash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "merge/name_index.h"

namespace dorvane::merge {
namespace {

using namespace std::string_literals;

// Numbered names, which differ in a digit or two anywhere in their words,
// spread over the index's buckets about as far as random numbers would
// (7000 of them fill about 5370 of 16384): a hash that lets some bytes miss
// the bucket bits crowds them into far fewer. The tags the index keeps tell
// them all apart, also those that share a bucket: a tag made of bits that
// the bucket already chose would not.
TEST(NameHash, NumberedNamesSpreadOverTheBucketsWithTagsOfTheirOwn) {
  for (const char* format : {"USER %d", "%d", "A LONGER NAME THAN SIXTEEN, NUMBER %d"}) {
    SCOPED_TRACE(format);
    constexpr int kNames = 7000;
    std::set<std::size_t> buckets;
    std::set<std::uint32_t> tags;
    for (int n = 0; n < kNames; ++n) {
      char name[64];
      const int length = std::snprintf(name, sizeof name, format, n);
      const std::uint64_t hash = hashNameKey({name, static_cast<std::size_t>(length) + 1});
      buckets.insert(NameIndex::bucketOf(hash));
      tags.insert(NameIndex::tagOf(hash));
    }
    EXPECT_GT(buckets.size(), 5200U);
    EXPECT_EQ(tags.size(), static_cast<std::size_t>(kNames));
  }
}

// Keys that differ in one byte, or only in their length, hash apart.
TEST(NameHash, NearKeysHashApart) {
  const std::pair<std::string, std::string> pairs[] = {
      {"ALICE\0"s, "ALICF\0"s},
      {"\0"s, "\0\0"s},
      {"ABCDEFG\0"s, "ABCDEFGH\0"s},
  };
  for (const auto& [a, b] : pairs) EXPECT_NE(hashNameKey(a), hashNameKey(b)) << a.size() << " " << b.size();
}

}  // namespace
}  // namespace dorvane::merge

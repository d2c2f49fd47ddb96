#include "merge/name_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dorvane::merge {
namespace {

using namespace std::string_literals;

// A key that a search found nowhere is put where that search ended; the
// index must then answer exactly as after the plain insert, which searches
// again. The hashes are chosen, not computed: keys crowd one run of buckets
// that wraps from the last bucket to the first, share tags or not, and one
// key comes twice (its first slot stays the answer).
TEST(NameIndex, InsertingWhereTheSearchEndedAnswersAsThePlainInsert) {
  constexpr std::uint64_t kLast = NameIndex::kBucketCount - 1;
  constexpr std::uint64_t kOtherTag = std::uint64_t{1} << 32;
  struct Key {
    std::string bytes;
    std::uint64_t hash;
  };
  const std::vector<Key> keys = {
      {"ALICE\0"s, kLast},
      {"BOB\0"s, kLast},                 // the same bucket and tag: the bytes tell
      {"ALICE \0"s, kLast | kOtherTag},  // the same bucket, another tag
      {"CAROL\0"s, 0},                   // where the wrapped run continues
      {"DAVE\0"s, kLast - 1},
      {"ALICE\0"s, kLast},  // again: keeps its first slot
      {"EVE, A NAME OF MORE THAN SIXTEEN\0"s, 1},
  };
  const std::vector<Key> absent = {{"ALICF\0"s, kLast}, {"BOB\0"s, kLast | kOtherTag}, {"\0"s, 0}};
  auto plain = std::make_unique<NameIndex>();
  auto once = std::make_unique<NameIndex>();
  int slot = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    SCOPED_TRACE(k);
    const Key& key = keys[k];
    ++slot;
    plain->insert(key.bytes, key.hash, slot);
    const NameIndex::Probe probe = once->probe(key.bytes, key.hash);
    if (probe.slot == 0) once->insertAt(probe.bucket, key.bytes, key.hash, slot);
    for (std::size_t seen = 0; seen <= k; ++seen) {
      EXPECT_EQ(once->find(keys[seen].bytes, keys[seen].hash), plain->find(keys[seen].bytes, keys[seen].hash));
      EXPECT_NE(once->find(keys[seen].bytes, keys[seen].hash), 0);
    }
    for (const Key& other : absent) EXPECT_EQ(once->find(other.bytes, other.hash), 0);
  }
  EXPECT_EQ(once->find(keys[0].bytes, keys[0].hash), 1) << "a key inserted twice keeps its first slot";
}

}  // namespace
}  // namespace dorvane::merge

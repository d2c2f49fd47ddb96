/*
 * Checks the big sample logs at two levels. The first two tests call the naming and overlap
 * arithmetic directly and touch no file, so large indexes cost nothing. The last writes both logs
 * into a scratch directory, reads the names back through a shared helper and compares them with
 * what that arithmetic promises.
 */
#include "tools/big_sample_logs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/file_bytes.h"
#include "platform/testing/scratch_directory.h"
#include "tools/sample_logs.h"

namespace dorvane::tools {
namespace {

// Steps through the file one record at a time. A size that is no multiple of the record size fails
// the check, and the loop bound then leaves the partial tail unread.
std::vector<std::string> namesIn(const std::filesystem::path& path) {
  const std::string bytes = platform::readFile(path);
  EXPECT_EQ(bytes.size() % userlog::kRecordSize, 0U);
  std::vector<std::string> names;
  for (std::size_t at = 0; at + userlog::kRecordSize <= bytes.size(); at += userlog::kRecordSize) {
    names.emplace_back(bytes.c_str() + at);  // up to the first NUL
    EXPECT_EQ(bytes[at + userlog::kFlagsOffset], '\0');
  }
  return names;
}

TEST(BigSampleLogs, NamesAreDistinctAndFitTheNameField) {
  std::set<std::string> seen;
  // The last two indexes exceed kMaxBigSampleRecords (4194303), because the second log's own names
  // are numbered from the record count upwards.
  for (const std::uint64_t index :
       {0ULL, 1ULL, 15ULL, 16ULL, 255ULL, 256ULL, 257ULL, 65535ULL, 9'999'999ULL, 19'999'999ULL}) {
    const std::string name = bigSampleName(index);
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    // Strictly less, so that a NUL fits between the name and the flags byte.
    EXPECT_LT(name.size(), userlog::kFlagsOffset);
    EXPECT_LE(name.size(), 35U);
    EXPECT_EQ(name.find('\0'), std::string::npos);
  }
  for (std::uint64_t index = 0; index < 5000; ++index) {
    EXPECT_TRUE(seen.insert(bigSampleName(index)).second) << index;
  }
}

// For every size and share, exactly the overlap count of the second log's
// records take a first-log name, each a different one, and the others take
// names found nowhere else.
TEST(BigSampleLogs, TheSecondLogSharesExactlyTheChosenShareOfNames) {
  struct Case {
    std::uint64_t records;
    double overlap;
    std::uint64_t shared;
  };
  // Uneven products show the rounding: 7 records at 1/3 give 2.33, so 2; 999 at 0.999 give
  // 998.001, so 998.
  const Case cases[] = {{1, 0.0, 0},       {1, 1.0, 1},       {4, 0.25, 1},      {10, 0.5, 5}, {1000, 0.25, 250},
                        {7, 1.0 / 3.0, 2}, {999, 0.999, 998}, {1000, 1.0, 1000}, {3, 0.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " records, overlap " << c.overlap);
    const std::uint64_t count = bigSampleOverlapCount(c.records, c.overlap);
    EXPECT_EQ(count, c.shared);
    std::set<std::uint64_t> fromFirst;
    std::set<std::uint64_t> own;
    for (std::uint64_t position = 0; position < c.records; ++position) {
      const std::uint64_t index = secondBigSampleNameIndex(c.records, count, position);
      // The first log holds names 0 to records-1, so the index alone tells whose name it is.
      if (index < c.records) {
        EXPECT_TRUE(fromFirst.insert(index).second) << "first-log name used twice: " << index;
      } else {
        EXPECT_TRUE(own.insert(index).second) << "second-log name used twice: " << index;
      }
    }
    EXPECT_EQ(fromFirst.size(), c.shared);
    EXPECT_EQ(own.size(), c.records - c.shared);
  }
}

TEST(BigSampleLogs, WritesBothLogsWithTheirNamesInOrder) {
  platform::ScratchDirectory scratch;
  const std::filesystem::path directory = scratch / "made";

  EXPECT_EQ(writeBigSampleLogs(directory, 1000, 0.25), 250U);
  const std::vector<std::string> first = namesIn(directory / kFirstSampleName);
  const std::vector<std::string> second = namesIn(directory / kSecondSampleName);
  ASSERT_EQ(first.size(), 1000U);
  ASSERT_EQ(second.size(), 1000U);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], bigSampleName(i));
  const std::set<std::string> firstNames(first.begin(), first.end());
  EXPECT_EQ(firstNames.size(), 1000U);
  const auto shared =
      std::count_if(second.begin(), second.end(), [&](const std::string& name) { return firstNames.contains(name); });
  EXPECT_EQ(shared, 250);
  // With 250 names shared, 1000 distinct ones mean that the other 750 do not repeat either.
  EXPECT_EQ(std::set<std::string>(second.begin(), second.end()).size(), 1000U);

  EXPECT_THROW((void)writeBigSampleLogs(directory, 0, 0.5), std::invalid_argument);
  // One record more would make each log exactly 2^31 bytes.
  EXPECT_THROW((void)writeBigSampleLogs(directory, kMaxBigSampleRecords + 1, 0.5), std::invalid_argument);
  EXPECT_THROW((void)writeBigSampleLogs(directory, 10, 2.0), std::invalid_argument);
}

}  // namespace
}  // namespace dorvane::tools

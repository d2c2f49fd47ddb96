#include "tools/sample_logs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/testing/file_bytes.h"
#include "platform/testing/scratch_directory.h"

namespace dorvane::tools {
namespace {

using userlog::RecordBuffer;

std::string nameOf(const RecordBuffer& record) {
  const auto* nul = std::find(record.begin(), record.end(), std::uint8_t{0});
  return std::string(record.begin(), nul);
}

std::string bytesOf(const std::vector<RecordBuffer>& records) {
  std::string bytes;
  for (const RecordBuffer& record : records) bytes.append(record.begin(), record.end());
  return bytes;
}

TEST(SampleLogs, RecordsHoldTheNamesAndFlagsOfTheirUsers) {
  for (std::uint32_t logNumber : {1U, 2U}) {
    const auto users = logNumber == 1 ? firstSampleUsers() : secondSampleUsers();
    const auto records = buildSampleLog(users, logNumber);
    ASSERT_EQ(records.size(), users.size());
    for (std::size_t i = 0; i < users.size(); ++i) {
      SCOPED_TRACE(std::string(users[i].name));
      EXPECT_EQ(nameOf(records[i]), users[i].name);
      EXPECT_LT(users[i].name.size(), userlog::kFlagsOffset) << "the name would run into the flags";
      EXPECT_EQ(records[i][userlog::kFlagsOffset], users[i].flags);
    }
  }
}

// What a merge of the samples is meant to show: names carried over from the
// first log, a name twice in the second, new names, and one record whose
// flags the mark replaces. Replays the merge's rule (exact byte comparison).
TEST(SampleLogs, MergeOfTheSamplesMarksDuplicatesOfBothKinds) {
  std::set<std::string> seen;
  for (const SampleUser& user : firstSampleUsers()) seen.emplace(user.name);
  const std::set<std::string> inFirst = seen;

  int markedFromFirst = 0;
  int markedWithinSecond = 0;
  int kept = 0;
  int markedWithOtherFlags = 0;
  for (const SampleUser& user : secondSampleUsers()) {
    const std::string name(user.name);
    if (seen.insert(name).second) {
      ++kept;
    } else {
      ++(inFirst.count(name) != 0 ? markedFromFirst : markedWithinSecond);
      if (user.flags != 0) ++markedWithOtherFlags;
    }
  }
  EXPECT_GE(markedFromFirst, 1);
  EXPECT_EQ(markedWithinSecond, 1);
  EXPECT_GE(kept, 1);
  EXPECT_EQ(markedWithOtherFlags, 1);
}

TEST(SampleLogs, FillerIsFixedAndDiffersBetweenRecords) {
  const auto first = buildSampleLog(firstSampleUsers(), 1);
  EXPECT_EQ(first, buildSampleLog(firstSampleUsers(), 1));

  // Two records of the same name, in different logs, must still differ in
  // the bytes a merge carries over, so that a mixed-up copy shows.
  const auto second = buildSampleLog(secondSampleUsers(), 2);
  std::vector<RecordBuffer> all(first);
  all.insert(all.end(), second.begin(), second.end());
  for (std::size_t a = 0; a < all.size(); ++a) {
    for (std::size_t b = a + 1; b < all.size(); ++b) {
      EXPECT_NE(std::memcmp(all[a].data() + 100, all[b].data() + 100, 64), 0) << a << " vs " << b;
    }
  }
}

TEST(SampleLogs, WritesBothLogsReplacingOlderFiles) {
  platform::ScratchDirectory dir;
  platform::writeFile(dir.path() / "FIRST.BBS", std::string(5000, 'x'));

  writeSampleLogs(dir.path());

  EXPECT_EQ(platform::readFile(dir.path() / "FIRST.BBS"), bytesOf(buildSampleLog(firstSampleUsers(), 1)));
  EXPECT_EQ(platform::readFile(dir.path() / "SECOND.BBS"), bytesOf(buildSampleLog(secondSampleUsers(), 2)));
}

TEST(SampleLogs, UnwritablePlacesAreReported) {
  platform::ScratchDirectory dir;
  platform::writeFile(dir.path() / "plain", "a file, not a directory");
  EXPECT_THROW(writeSampleLogs(dir.path() / "plain"), std::filesystem::filesystem_error);

  std::filesystem::create_directory(dir.path() / "FIRST.BBS");
  EXPECT_THROW(writeSampleLogs(dir.path()), std::runtime_error);
}

}  // namespace
}  // namespace dorvane::tools

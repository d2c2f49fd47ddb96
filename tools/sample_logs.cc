#include "tools/sample_logs.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/sample_filler.h"

namespace dorvane::tools {
namespace {

// Names sit in a field of this width, NUL-padded; the bytes behind it are
// filler, as the other fields of a real log would be.
constexpr std::size_t kNameFieldWidth = 36;
constexpr std::uint8_t kNormalFlags = 0x00;
constexpr std::uint8_t kOtherFlags = 0x41;  // a flag value the merge replaces when it marks

// Every name of the second log but two also occurs earlier in the run:
// "Alice Ward" and "Dmitri Voss" are in the first log, and "Erin Macallan"
// comes twice in the second. The merge therefore marks three records.
constexpr std::array<SampleUser, 5> kFirstUsers{{
    {"Sysop", kNormalFlags},
    {"Alice Ward", kNormalFlags},
    {"Bruno Kessler", kNormalFlags},
    {"Carol Adeyemi", kNormalFlags},
    {"Dmitri Voss", kNormalFlags},
}};

constexpr std::array<SampleUser, 5> kSecondUsers{{
    {"Erin Macallan", kNormalFlags},
    {"Alice Ward", kOtherFlags},
    {"Felix Ortega", kNormalFlags},
    {"Dmitri Voss", kNormalFlags},
    {"Erin Macallan", kNormalFlags},
}};

void writeLog(const std::filesystem::path& path, const std::vector<userlog::RecordBuffer>& records) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const userlog::RecordBuffer& record : records) {
    out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::span<const SampleUser> firstSampleUsers() { return kFirstUsers; }
std::span<const SampleUser> secondSampleUsers() { return kSecondUsers; }

std::vector<userlog::RecordBuffer> buildSampleLog(std::span<const SampleUser> users, std::uint32_t logNumber) {
  std::vector<userlog::RecordBuffer> records;
  records.reserve(users.size());
  std::uint32_t recordNumber = 0;
  for (const SampleUser& user : users) {
    ++recordNumber;
    if (user.name.size() >= kNameFieldWidth) throw std::invalid_argument("sample name too long");
    userlog::RecordBuffer record{};
    SampleFiller filler(logNumber * 0x10000U + recordNumber);
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i < user.name.size()) {
        record[i] = static_cast<std::uint8_t>(user.name[i]);
      } else if (i >= kNameFieldWidth) {
        record[i] = filler.next();
      }
    }
    record[userlog::kFlagsOffset] = user.flags;
    records.push_back(record);
  }
  return records;
}

void writeSampleLogs(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  writeLog(directory / kFirstSampleName, buildSampleLog(firstSampleUsers(), 1));
  writeLog(directory / kSecondSampleName, buildSampleLog(secondSampleUsers(), 2));
}

}  // namespace dorvane::tools

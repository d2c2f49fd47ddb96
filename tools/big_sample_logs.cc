/*
 * Builds two big user logs whose names overlap by a chosen share. Each name index and record
 * follows from the position and the settings alone, so records are written one by one with no list
 * of names in memory. The first log takes name indexes 0 to records - 1 in order; the second maps
 * each position either to one of those or to an index from `records` upwards. Count and share are
 * checked before the disk is touched, and the index mapping relies on those checks.
 */
#include "tools/big_sample_logs.h"

#include <array>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "tools/sample_filler.h"
#include "tools/sample_logs.h"

namespace dorvane::tools {
namespace {

// 16 first names times 16 family names; past the 256 pairs a number
// follows, so that every index has a name of its own.
constexpr std::array<std::string_view, 16> kGivenNames{"Ada",   "Bruno", "Carol", "Dmitri", "Erin", "Felix",
                                                       "Greta", "Hugo",  "Ines",  "Jonas",  "Kira", "Lars",
                                                       "Mona",  "Nils",  "Olga",  "Paul"};
constexpr std::array<std::string_view, 16> kFamilyNames{
    "Ward",  "Kessler", "Adeyemi", "Voss",  "Macallan", "Ortega", "Lindqvist", "Moreau",
    "Novak", "Okafor",  "Petrov",  "Quinn", "Rossi",    "Sato",   "Tanaka",    "Umarov"};

// A name of up to 35 bytes leaves at least one zero byte in the field, which ends it for a reader
// that stops at NUL.
constexpr std::size_t kNameFieldWidth = 36;

class LogWriter {
 public:
  explicit LogWriter(std::filesystem::path path)
      : path_(std::move(path)), out_(path_, std::ios::binary | std::ios::trunc) {
    if (!out_) throw std::runtime_error("cannot create " + path_.string());
  }
  void write(const userlog::RecordBuffer& record) {
    out_.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  }
  // write() checks nothing: a failed write stays in the stream's state, and buffered bytes may
  // fail only at this flush. Without this call the destructor would drop such an error silently.
  void close() {
    out_.close();
    if (!out_) throw std::runtime_error("cannot write " + path_.string());
  }

 private:
  // Declared before out_ because members are built in this order: out_ opens path_, the parameter
  // having been moved from.
  std::filesystem::path path_;
  std::ofstream out_;
};

}  // namespace

std::string bigSampleRecordsRange() {
  return "from 1 to " + std::to_string(kMaxBigSampleRecords) +
         " (a log must stay below 2^31 bytes, the most the merge reads)";
}

// The given name turns fastest: 17 is "Bruno Kessler", 255 "Paul Umarov", and 256 starts over as
// "Ada Ward 1".
std::string bigSampleName(std::uint64_t index) {
  const std::uint64_t pairs = kGivenNames.size() * kFamilyNames.size();
  std::string name(kGivenNames[index % kGivenNames.size()]);
  name += ' ';
  name += kFamilyNames[(index / kGivenNames.size()) % kFamilyNames.size()];
  if (index >= pairs) {
    name += ' ';
    name += std::to_string(index / pairs);
  }
  return name;
}

std::uint64_t bigSampleOverlapCount(std::uint64_t records, double overlap) {
  // Negated so that a NaN, which fails both comparisons, is refused too.
  if (!(overlap >= 0.0 && overlap <= 1.0)) throw std::invalid_argument("the overlap must be from 0 to 1");
  return static_cast<std::uint64_t>(std::llround(static_cast<double>(records) * overlap));
}

std::uint64_t secondBigSampleNameIndex(std::uint64_t records, std::uint64_t overlapCount, std::uint64_t position) {
  // Record `position` is the k-th overlapping one when the running share
  // k = position * overlapCount / records steps up at it.
  const std::uint64_t before = position * overlapCount / records;
  // With overlapCount <= records the share rises by at most 1 per position. For 4 records and 1
  // overlapping, positions 0 to 2 give indexes 4, 5, 6 and position 3 gives 0. An overlapCount of
  // 0 never steps, so the division by it below is not reached.
  const std::uint64_t after = (position + 1) * overlapCount / records;
  if (after == before) return records + position;  // a name of its own
  return before * records / overlapCount;          // first-log name, spread evenly
}

userlog::RecordBuffer bigSampleRecord(const std::string& name, std::uint32_t logNumber, std::uint64_t position) {
  userlog::RecordBuffer record{};
  // Positions stay far below 2^40, so no two records of the two logs share a seed.
  SampleFiller filler((std::uint64_t{logNumber} << 40) + position);
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (i < name.size()) {
      record[i] = static_cast<std::uint8_t>(name[i]);
    } else if (i >= kNameFieldWidth) {
      record[i] = filler.next();
    }
  }
  record[userlog::kFlagsOffset] = 0x00;
  return record;
}

std::uint64_t writeBigSampleLogs(const std::filesystem::path& directory, std::uint64_t records, double overlap) {
  if (records == 0 || records > kMaxBigSampleRecords) {
    throw std::invalid_argument("the number of records must be " + bigSampleRecordsRange());
  }
  // Throws on a bad share, hence before the directory is created.
  const std::uint64_t overlapCount = bigSampleOverlapCount(records, overlap);
  std::filesystem::create_directories(directory);

  LogWriter first(directory / kFirstSampleName);
  for (std::uint64_t position = 0; position < records; ++position) {
    first.write(bigSampleRecord(bigSampleName(position), 1, position));
  }
  first.close();

  LogWriter second(directory / kSecondSampleName);
  for (std::uint64_t position = 0; position < records; ++position) {
    const std::uint64_t index = secondBigSampleNameIndex(records, overlapCount, position);
    second.write(bigSampleRecord(bigSampleName(index), 2, position));
  }
  second.close();
  return overlapCount;
}

}  // namespace dorvane::tools

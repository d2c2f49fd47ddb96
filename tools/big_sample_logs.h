// Big sample user logs: two logs of any number of records whose names
// overlap by a chosen share, for trying ESC during a long copy and the name
// table's behaviour once more names come than it holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "userlog/user_log_record.h"

namespace dorvane::tools {

// The program reads inputs below 2^31 bytes: the largest log is 2^22 - 1
// records of 512 bytes (2 GiB less one record).
inline constexpr std::uint64_t kMaxBigSampleRecords = (std::uint64_t{1} << 22) - 1;

// What a count beyond kMaxBigSampleRecords is told: the range and why.
[[nodiscard]] std::string bigSampleRecordsRange();

// The user name of big sample user number `index`: distinct for every
// index, at most 35 bytes, never empty.
[[nodiscard]] std::string bigSampleName(std::uint64_t index);

// How many of the second log's `records` records carry a name of the first
// log for the share `overlap` (0 to 1): the share of the records, rounded
// to the nearest whole record.
[[nodiscard]] std::uint64_t bigSampleOverlapCount(std::uint64_t records, double overlap);

// The name index of the second log's record `position` (0-based): every
// first-log name is used at most once, spread evenly over both logs, and
// the other records get names that occur nowhere else.
[[nodiscard]] std::uint64_t secondBigSampleNameIndex(std::uint64_t records, std::uint64_t overlapCount,
                                                     std::uint64_t position);

// One record of a big sample log, built like the small samples' records.
[[nodiscard]] userlog::RecordBuffer bigSampleRecord(const std::string& name, std::uint32_t logNumber,
                                                    std::uint64_t position);

// Writes FIRST.BBS (names 0 to records-1, each once) and SECOND.BBS of
// `records` records each into `directory`, creating it when absent and
// replacing files of those names. Returns how many records of SECOND.BBS
// carry a name of FIRST.BBS. Throws std::invalid_argument for a count or
// share out of range, std::runtime_error when a file cannot be written.
std::uint64_t writeBigSampleLogs(const std::filesystem::path& directory, std::uint64_t records, double overlap);

}  // namespace dorvane::tools

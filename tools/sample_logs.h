// The sample user logs shipped with the program: two small logs whose merge
// shows every road of a normal run, duplicates included. Their bytes are a
// pure function of the tables in sample_logs.cc, so that the committed
// files can be regenerated and compared at any time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "userlog/user_log_record.h"

namespace dorvane::tools {

inline constexpr std::string_view kFirstSampleName = "FIRST.BBS";
inline constexpr std::string_view kSecondSampleName = "SECOND.BBS";

struct SampleUser {
  std::string_view name;
  std::uint8_t flags;  // the byte at the flags offset
};

// The users of each sample log, in file order.
[[nodiscard]] std::span<const SampleUser> firstSampleUsers();
[[nodiscard]] std::span<const SampleUser> secondSampleUsers();

// One record per user: the name NUL-terminated at offset 0, the flags byte,
// and filler that depends only on `logNumber` and the record's place.
[[nodiscard]] std::vector<userlog::RecordBuffer> buildSampleLog(std::span<const SampleUser> users,
                                                                std::uint32_t logNumber);

// Writes FIRST.BBS and SECOND.BBS into `directory`, creating it when absent
// and replacing files of those names. Throws std::runtime_error (or
// std::filesystem::filesystem_error) when a file cannot be written.
void writeSampleLogs(const std::filesystem::path& directory);

}  // namespace dorvane::tools

// The command line of make_sample_logs:
//   make_sample_logs [--records N [--overlap F]] DIRECTORY
// Without --records it writes the shipped five-record samples; with it,
// two big logs of N records whose names overlap by the share F.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dorvane::tools {

inline constexpr std::string_view kSampleUsage =
    "usage: make_sample_logs [--records N [--overlap F]] DIRECTORY\n"
    "  Writes FIRST.BBS and SECOND.BBS into DIRECTORY (made when absent).\n"
    "  Without --records: the five-record samples shipped with the program.\n"
    "  --records N   two logs of N records each, from 1 to 4194303: a log stays\n"
    "                below 2^31 bytes, the most the merge reads\n"
    "  --overlap F   the share of SECOND.BBS's records, from 0 to 1, that carry\n"
    "                a name of FIRST.BBS (default 0.25)\n";

inline constexpr double kDefaultOverlap = 0.25;

struct SampleRequest {
  bool help = false;  // --help: show the usage, write nothing
  std::string directory;
  std::optional<std::uint64_t> records;  // the big logs; none: the shipped samples
  double overlap = kDefaultOverlap;
};

// A command line that make_sample_logs cannot follow; what() says why.
class SampleUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after the program's name. An argument that begins
// with "-" is an option (after "--", a directory), so that a misspelt
// option never becomes a directory's name. Throws SampleUsageError.
[[nodiscard]] SampleRequest parseSampleArguments(std::span<const std::string_view> arguments);

}  // namespace dorvane::tools

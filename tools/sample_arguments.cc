/*
 * Turns the command line into a SampleRequest in one pass from left to right, throwing
 * SampleUsageError at the first argument that is wrong. Options may stand before or after the
 * directory, so the rules that tie arguments together are checked only once the pass is over.
 */
#include "tools/sample_arguments.h"

#include <charconv>
#include <system_error>

#include "tools/big_sample_logs.h"

namespace dorvane::tools {
namespace {

// The value of an option, given as "--name VALUE" or "--name=VALUE".
std::string_view optionValue(std::span<const std::string_view> arguments, std::size_t& at, std::string_view name) {
  const std::string_view argument = arguments[at];
  if (argument.size() > name.size() && argument[name.size()] == '=') return argument.substr(name.size() + 1);
  // Tested before `at` moves. Only the two-argument form advances it, so that the caller's loop
  // does not take the value for the next argument; "--records=5" leaves it alone.
  if (at + 1 >= arguments.size()) throw SampleUsageError(std::string(name) + " needs a value");
  return arguments[++at];
}

template <typename Number>
Number parseNumber(std::string_view text, std::string_view option) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" converts to 12 and only `stop`
  // shows the rest. A number too large for the type comes back as an error.
  if (text.empty() || error != std::errc{} || stop != end) {
    throw SampleUsageError(std::string(option) + ": not a number: " + std::string(text));
  }
  return value;
}

// The '=' must follow the name directly: "--records=5" matches, "--recordsX" does not and ends as
// an unknown option.
bool isOption(std::string_view argument, std::string_view name) {
  return argument == name ||
         (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=');
}

}  // namespace

SampleRequest parseSampleArguments(std::span<const std::string_view> arguments) {
  SampleRequest request;
  bool overlapGiven = false;
  bool optionsEnded = false;
  std::optional<std::string> directory;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    if (!optionsEnded && argument.starts_with('-')) {
      if (argument == "--") {
        optionsEnded = true;
      } else if (argument == "-h" || argument == "--help") {
        request.help = true;
        // Returns before the closing checks, so help needs no directory; a wrong argument further
        // left has already thrown.
        return request;
      } else if (isOption(argument, "--records")) {
        const std::string_view value = optionValue(arguments, at, "--records");
        const auto records = parseNumber<std::uint64_t>(value, "--records");
        if (records == 0 || records > kMaxBigSampleRecords) {
          throw SampleUsageError("--records: " + bigSampleRecordsRange());
        }
        request.records = records;
      } else if (isOption(argument, "--overlap")) {
        const std::string_view value = optionValue(arguments, at, "--overlap");
        request.overlap = parseNumber<double>(value, "--overlap");
        // from_chars reads "nan" as a double; the negated test refuses it along with values out of
        // range.
        if (!(request.overlap >= 0.0 && request.overlap <= 1.0)) {
          throw SampleUsageError("--overlap: a share from 0 to 1");
        }
        overlapGiven = true;
      } else {
        throw SampleUsageError("unknown option: " + std::string(argument));
      }
    } else if (directory) {
      throw SampleUsageError("one directory only");
    } else {
      // After "--" a name that starts with '-' arrives here as well. An empty argument is stored
      // too and refused below.
      directory = std::string(argument);
    }
  }
  if (!directory || directory->empty()) throw SampleUsageError("no directory given");
  // Checked here so that --overlap may come before --records.
  if (overlapGiven && !request.records) throw SampleUsageError("--overlap needs --records");
  request.directory = *directory;
  return request;
}

}  // namespace dorvane::tools

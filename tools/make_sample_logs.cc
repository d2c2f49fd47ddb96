// make_sample_logs [--records N [--overlap F]] DIRECTORY: writes the sample
// user logs FIRST.BBS and SECOND.BBS into DIRECTORY. Without --records they
// are the five-record samples (the repository's samples/ holds them); with
// it, two logs of N records whose names overlap, for trying big inputs.
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "tools/big_sample_logs.h"
#include "tools/sample_arguments.h"
#include "tools/sample_logs.h"

int main(int argc, char** argv) {
  using namespace dorvane::tools;
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  SampleRequest request;
  try {
    request = parseSampleArguments(arguments);
  } catch (const SampleUsageError& wrong) {
    std::fprintf(stderr, "make_sample_logs: %s\n%.*s", wrong.what(), static_cast<int>(kSampleUsage.size()),
                 kSampleUsage.data());
    return 2;
  }
  if (request.help) {
    std::fwrite(kSampleUsage.data(), 1, kSampleUsage.size(), stdout);
    return 0;
  }
  try {
    if (!request.records) {
      writeSampleLogs(request.directory);
      return 0;
    }
    const std::uint64_t shared = writeBigSampleLogs(request.directory, *request.records, request.overlap);
    std::printf("make_sample_logs: %" PRIu64 " records in each of FIRST.BBS and SECOND.BBS; %" PRIu64
                " records of SECOND.BBS carry a name of FIRST.BBS\n",
                *request.records, shared);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "make_sample_logs: %s\n", failure.what());
    return 1;
  }
  return 0;
}

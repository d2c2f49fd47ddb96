/*
 * Feeds whole command lines to parseSampleArguments and checks either the fields of the
 * SampleRequest or the SampleUsageError. Accepted lines, requests for help and refusals stand in
 * tables, so a new rule of the command line needs a new row. The limit on the record count is both
 * quoted in a message and held in kMaxBigSampleRecords, and the last test ties the two together.
 */
#include "tools/sample_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/big_sample_logs.h"

namespace dorvane::tools {
namespace {

// A braced list does not convert to a span, so the vector gives the arguments storage for the
// length of the call.
SampleRequest parse(std::vector<std::string_view> arguments) { return parseSampleArguments(arguments); }

TEST(SampleArguments, ReadsTheDirectoryAndTheBigLogsOptions) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string directory;
    std::optional<std::uint64_t> records;
    double overlap;
  };
  const Case cases[] = {
      {{"out"}, "out", std::nullopt, kDefaultOverlap},
      {{"--records", "1000", "out"}, "out", 1000, kDefaultOverlap},
      {{"--records=20000", "--overlap=0.5", "out"}, "out", 20000, 0.5},
      {{"out", "--overlap", "1", "--records", "1"}, "out", 1, 1.0},
      {{"--records", "4194303", "--overlap", "0", "out"}, "out", kMaxBigSampleRecords, 0.0},
      {{"--", "--help"}, "--help", std::nullopt, kDefaultOverlap},
      {{"--records", "5", "--", "-dir"}, "-dir", 5, kDefaultOverlap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const SampleRequest request = parse(c.arguments);
    EXPECT_FALSE(request.help);
    EXPECT_EQ(request.directory, c.directory);
    EXPECT_EQ(request.records, c.records);
    // Exact equality is right here: 0, 0.25, 0.5 and 1 have exact binary forms, so reading them
    // leaves no rounding.
    EXPECT_EQ(request.overlap, c.overlap);
  }
}

TEST(SampleArguments, HelpIsAnsweredWhateverElseIsGiven) {
  for (const std::vector<std::string_view>& arguments :
       std::vector<std::vector<std::string_view>>{{"--help"}, {"-h"}, {"out", "--help"}, {"--records", "5", "-h"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_TRUE(parse(arguments).help);
  }
}

// Nothing that looks like an option is ever taken for the directory, and no
// value out of range gets through.
TEST(SampleArguments, RefusesWhatItCannotFollow) {
  // "nan" has its own row because it compares false with both 0 and 1: a test for "below 0 or
  // above 1" would let it pass. "--bogus" before "--help" shows that help does not excuse an
  // unknown option.
  const std::vector<std::vector<std::string_view>> cases = {
      {},
      {""},
      {"--records"},
      {"--records", "out"},
      {"--records", "0", "out"},
      {"--records", "4194304", "out"},
      {"--records", "10000001", "out"},
      {"--records", "-5", "out"},
      {"--records", "12x", "out"},
      {"--records=", "out"},
      {"--overlap", "0.5", "out"},
      {"--records", "10", "--overlap", "1.5", "out"},
      {"--records", "10", "--overlap", "-0.1", "out"},
      {"--records", "10", "--overlap", "nan", "out"},
      {"--records", "10", "--overlap", "half", "out"},
      {"--record", "10", "out"},
      {"--recordsx=10", "out"},
      {"-x", "out"},
      {"--bogus", "--help"},
      {"out", "other"},
      {"--records", "10"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    EXPECT_THROW((void)parse(arguments), SampleUsageError);
  }
}

// A log of 2^31 bytes or more is more than the merge reads: the refusal says
// the largest count and why.
TEST(SampleArguments, TooManyRecordsNamesTheLimit) {
  try {
    (void)parse({"--records", "4194304", "out"});
    ADD_FAILURE() << "4194304 records were accepted";
  } catch (const SampleUsageError& refused) {
    EXPECT_EQ(std::string(refused.what()),
              "--records: from 1 to 4194303 (a log must stay below 2^31 bytes, the most the merge reads)");
  }
  // 4194303 * 512 is 2147483136, the last multiple of 512 below 2^31; one record more gives 2^31
  // exactly.
  EXPECT_EQ(kMaxBigSampleRecords * 512, (std::uint64_t{1} << 31) - 512);
}

}  // namespace
}  // namespace dorvane::tools

// The largest inputs the program takes, as the real binary meets them: the
// sizes and offsets past 2^31 bytes that a 32-bit build handles only with
// 64-bit file offsets, the same on every target. The inputs are sparse
// files; the output of the whole merge is a real one of 2 GiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/scratch_directory.h"
#include "tests/support/run_binary.h"
#include "tests/support/user_logs.h"

namespace dorvane::testing {
namespace {

namespace fs = std::filesystem;
using platform::ScratchDirectory;

constexpr std::uintmax_t kTwoGigabytes = std::uintmax_t{1} << 31;
constexpr std::uintmax_t kFourGigabytes = std::uintmax_t{1} << 32;

class LargeInput : public ::testing::Test {
 protected:
  BinaryResult dorvane(std::vector<std::string> arguments, std::optional<std::string> keys = std::nullopt) {
    BinaryRun run = runIn(dir_.path(), std::move(arguments), std::move(keys));
    run.timeoutSeconds = 600;  // 2 GiB written, under an emulator too
    BinaryResult result = runBinary(run);
    EXPECT_FALSE(result.timedOut);
    return result;
  }
  void sparse(const std::string& name, std::uintmax_t size) {
    writeFile(dir_ / name, "");
    fs::resize_file(dir_ / name, size);
  }
  // `size` bytes of the output from byte `offset` on.
  std::string outputBytes(std::uintmax_t offset, std::size_t size) {
    std::ifstream file(dir_ / "USERLOG.BBS", std::ios::binary);
    file.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(size, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(size));
    EXPECT_EQ(static_cast<std::size_t>(file.gcount()), size) << "output bytes from " << offset;
    return bytes;
  }

  ScratchDirectory dir_;
};

// An input of 2 GiB less one record, the largest that the record counts
// were laid out for, is copied whole, and the second input's records land
// past the 2 GiB mark of the output.
TEST_F(LargeInput, TwoGigabytesLessOneRecordAreMergedWhole) {
  constexpr std::uintmax_t kRecords = kTwoGigabytes / kRecord - 1;  // 4,194,303
  sparse("BIG.BBS", kTwoGigabytes - kRecord);
  writeFile(dir_ / "B.BBS", userLog({"ALICE", "BOB"}));
  const BinaryResult r = dorvane({"BIG.BBS", "B.BBS"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Reading BIG.BBS: " + std::to_string(kRecords) + " records found."), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(" " + std::to_string(kRecords + 2) + " users written."), std::string::npos) << r.err;
  ASSERT_EQ(fs::file_size(dir_ / "USERLOG.BBS"), (kRecords + 2) * kRecord);
  EXPECT_EQ(outputBytes(0, kRecord), std::string(kRecord, '\0'));
  EXPECT_EQ(outputBytes(kRecords * kRecord, 2 * kRecord), userLog({"ALICE", "BOB"}));
}

// An input of 4 GiB less one record holds 8,388,607 records, the most that
// record numbers reach: it is counted whole (Escape then ends the run after
// the second record). One of 4 GiB has no 32-bit size and ends the run
// with the bad record number's code before any record.
TEST_F(LargeInput, SizesUpToFourGigabytesAreCountedAndBeyondThemRefused) {
  writeFile(dir_ / "B.BBS", userLog({"ALICE"}));
  sparse("MOST.BBS", kFourGigabytes - kRecord);
  BinaryResult r = dorvane({"MOST.BBS", "B.BBS"}, "k\x1b");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Reading MOST.BBS: 8388607 records found."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Abort"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), std::string(2 * kRecord, '\0'));

  fs::remove(dir_ / "USERLOG.BBS");
  sparse("OVER.BBS", kFourGigabytes);
  r = dorvane({"OVER.BBS", "B.BBS"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("Reading OVER.BBS:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("error: 63"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("records found"), std::string::npos) << r.err;
  EXPECT_EQ(readFile(dir_ / "USERLOG.BBS"), "");
}

}  // namespace
}  // namespace dorvane::testing

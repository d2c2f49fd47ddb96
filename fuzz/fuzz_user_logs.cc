// Fuzz target: the contents of the two input files. Each input is split into
// A.BBS and B.BBS, and the program merges them ("A.BBS B.BBS") in a scratch
// directory.
//
// Input layout: byte 0 holds flags (bit 0: cut both files to whole records,
// so that most inputs reach the merge instead of the size check), bytes 1-2
// the length of A.BBS (little-endian, cut to what follows), then the bytes
// of A.BBS and the rest for B.BBS. Missing header bytes count as 0.
//
// Checked: the exit code is 2 exactly when an input's size is not a whole
// number of records and 0 otherwise; USERLOG.BBS holds byte for byte what the
// reference model says (A's records, then B's, with B's duplicates marked);
// and the whole screen is what the run must show, up to the totals with the
// model's duplicate count.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/merge_model.h"
#include "platform/screen_grid.h"

namespace dorvane::fuzz {
namespace {

constexpr int kRows = platform::kScreenRows;
constexpr std::string_view kBadSize = "ERROR: Invalid file record length.";
constexpr std::string_view kBadSizeHint = "This program only works with a VORN 2.x format USERLOG.BBS files.";

struct Inputs {
  std::string first;
  std::string second;
};

Inputs splitInput(std::string_view data) {
  const auto byteAt = [&](std::size_t at) { return at < data.size() ? static_cast<unsigned char>(data[at]) : 0U; };
  const bool wholeRecords = (byteAt(0) & 1U) != 0;
  const std::string_view rest = data.size() > 3 ? data.substr(3) : std::string_view{};
  const std::size_t firstSize = std::min<std::size_t>(byteAt(1) | (byteAt(2) << 8U), rest.size());
  Inputs inputs{std::string(rest.substr(0, firstSize)), std::string(rest.substr(firstSize))};
  if (wholeRecords) {
    inputs.first.resize(inputs.first.size() / kRecordBytes * kRecordBytes);
    inputs.second.resize(inputs.second.size() / kRecordBytes * kRecordBytes);
  }
  return inputs;
}

std::string heading(std::string_view name, std::size_t records) {
  return "Reading " + std::string(name) + ":" + numberText(records) + "records found.";
}

// The progress row of record `number` of `file`: the number and the first
// 20 bytes of its name key, filled up with blanks.
std::string progress(const std::string& file, std::size_t number) {
  const std::string key = MergeModel::nameKey(std::string_view(file).substr((number - 1) * kRecordBytes, kRecordBytes));
  return "Record" + numberText(number) + " " + (key + std::string(20, ' ')).substr(0, 20);
}

// `text` written from column 1 over `row`: the rest of the row stays.
std::string overwrite(std::string_view row, std::string_view text) {
  std::string written = paddedRow(row);
  written.replace(0, text.size(), text);
  return written;
}

struct Expected {
  int exitCode = 0;
  std::string output;
  std::vector<std::string> rows;  // from row 1; the rest of the screen is blank
  int cursorRow = 0;
};

Expected expectedRun(const Inputs& inputs) {
  Expected expected;
  std::vector<std::string>& rows = expected.rows;
  rows = {bannerRow(), ""};
  const std::size_t firstRecords = inputs.first.size() / kRecordBytes;
  const std::size_t secondRecords = inputs.second.size() / kRecordBytes;
  MergeModel model;
  if (inputs.first.size() % kRecordBytes != 0) {
    expected.exitCode = 2;
    rows.push_back("Reading A.BBS:" + std::string(kBadSize));
    rows.emplace_back(kBadSizeHint);
  } else {
    model.addFile(inputs.first);
    rows.push_back(heading("A.BBS", firstRecords));
    // The second heading is written over the first file's last progress row.
    const std::string lastFirst = firstRecords > 0 ? progress(inputs.first, firstRecords) : "";
    if (inputs.second.size() % kRecordBytes != 0) {
      expected.exitCode = 2;
      rows.push_back(overwrite(lastFirst, "Reading B.BBS:" + std::string(kBadSize)));
      rows.emplace_back(kBadSizeHint);
    } else {
      model.addFile(inputs.second);
      rows.push_back(overwrite(lastFirst, heading("B.BBS", secondRecords)));
      rows.push_back(secondRecords > 0 ? progress(inputs.second, secondRecords) : "");
      rows.push_back(numberText(model.records()) + "users written.");
      if (model.duplicates() > 0) {
        rows.emplace_back("");
        rows.push_back("NOTE:" + numberText(model.duplicates()) +
                       "records in USERLOG.BBS were duplicate and were marked");
        rows.emplace_back("       deleted. You should run MIRTAL /U to remove these records.");
      }
      rows.emplace_back("");
    }
  }
  expected.output = model.output();
  expected.cursorRow = static_cast<int>(rows.size()) + 1;
  for (std::string& row : rows) row = paddedRow(row);
  return expected;
}

std::string describe(const Inputs& inputs) {
  return "A.BBS " + std::to_string(inputs.first.size()) + " bytes, B.BBS " + std::to_string(inputs.second.size()) +
         " bytes";
}

}  // namespace
}  // namespace dorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dorvane::fuzz;
  enterScratchDirectory();
  const Inputs inputs = splitInput(std::string_view(reinterpret_cast<const char*>(data), size));
  writeFile("A.BBS", inputs.first);
  writeFile("B.BBS", inputs.second);

  const RunResult result = runProgram("A.BBS B.BBS", kRows);
  const Expected expected = expectedRun(inputs);
  const std::string input = describe(inputs);
  if (result.exitCode != expected.exitCode) {
    fail("exit code " + std::to_string(result.exitCode) + ", expected " + std::to_string(expected.exitCode), input);
  }
  require(result.output.has_value(), "USERLOG.BBS was not created", input);
  if (result.output->size() != expected.output.size()) {
    fail("USERLOG.BBS holds " + std::to_string(result.output->size()) + " bytes, expected " +
             std::to_string(expected.output.size()),
         input);
  }
  if (*result.output != expected.output) {
    std::size_t at = 0;
    while ((*result.output)[at] == expected.output[at]) ++at;
    fail("USERLOG.BBS differs at byte " + std::to_string(at % kRecordBytes) + " of record " +
             std::to_string(at / kRecordBytes + 1),
         input);
  }
  for (int row = 1; row <= kRows; ++row) {
    const std::size_t index = static_cast<std::size_t>(row - 1);
    const std::string want = index < expected.rows.size() ? expected.rows[index] : paddedRow("");
    if (result.rows[index] != want) {
      fail("screen row " + std::to_string(row) + " differs",
           input + "\n  shown:    " + printable(result.rows[index]) + "\n  expected: " + printable(want));
    }
  }
  require(result.cursorRow == expected.cursorRow && result.cursorColumn == 1, "the cursor is not below the last line",
          input);
  return 0;
}

#include "merge/source_pass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "runctl/memory_check.h"

namespace dorvane::merge {

namespace {

constexpr std::string_view kEscapeKey = "\x1b";
constexpr std::size_t kKeyFieldWidth = 20;
constexpr std::uint8_t kBadSizeExitCode = 2;
constexpr std::array<char, kKeyFieldWidth> kBlankField = [] {
  std::array<char, kKeyFieldWidth> field{};
  field.fill(' ');
  return field;
}();

class SourcePass {
 public:
  explicit SourcePass(PassContext& context) : c_(context) {}

  void run() {
    c_.steps.run("writing the file heading", [&] {
      c_.console.writeText("Reading ");
      c_.console.writeText(c_.state.inputName);
      c_.console.writeText(":");
    });
    c_.steps.run("opening a source file", [&] { source_ = &c_.files.openRecordFile(c_.state.inputName); });
    std::uint32_t size = 0;
    c_.steps.at("measuring a source file");
    size = c_.files.fileSizeBytes(*source_);
    if (size % userlog::kRecordSize != 0) badSizeEnding();
    const auto recordCount = static_cast<std::int64_t>(size / userlog::kRecordSize);
    c_.steps.run("writing the record count", [&] {
      c_.console.writeNumber(recordCount);
      c_.console.writeText("records found.");
      c_.console.newLine();
    });
    for (std::int64_t recordIndex = 1; recordIndex <= recordCount; ++recordIndex) copyRecord(recordIndex);
    c_.files.closeRecordFile(*source_);
  }

 private:
  // Steps whose failures are only ever reported (reading and writing a
  // record, taking the size) are noted, not wrapped: they are never run again.
  void copyRecord(std::int64_t recordIndex) {
    userlog::RecordBuffer& input = source_->buffer();
    c_.state.usersWritten += 1;
    c_.steps.run("writing the record number", [&] {
      c_.console.writeText("Record");
      c_.console.writeNumber(recordIndex);
    });
    c_.steps.at("reading a record");
    c_.files.readRecord(*source_, static_cast<std::uint32_t>(recordIndex));
    c_.steps.run("taking a name", [&] { recordNameKeyInto(input, key_); });
    c_.steps.run("writing a name", [&] {
      c_.console.writeText(" ");
      c_.console.writeText(keyField());
    });
    c_.console.returnToLineStart();
    c_.names.checkAndRemember(key_, c_.state.passFlag, input, c_.state.duplicatesMarked, c_.steps);
    userlog::assignIntoRecord(c_.output.buffer(),
                              std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
    c_.steps.at("writing a record");
    c_.files.writeNextRecord(c_.output);
    // Only whether the key is ESC outlives the poll: no string is kept.
    bool escape = false;
    c_.steps.run("polling the keyboard", [&] { escape = c_.console.pollKey() == kEscapeKey; });
    if (escape) abortEnding();
  }

  // The name key cut or filled up with blanks to exactly 20 bytes. Built in
  // place: this runs for every record.
  std::string_view keyField() {
    checkAllocation("name field");
    const std::size_t n = std::min(key_.size(), kKeyFieldWidth);
    // Blanks first as one copy of known length, then the key over them.
    field_ = kBlankField;
    std::copy_n(key_.begin(), n, field_.begin());
    return {field_.data(), field_.size()};
  }

  [[noreturn]] void badSizeEnding() {
    c_.steps.run("reporting a bad file size", [&] {
      c_.console.writeText("ERROR: Invalid file record length.");
      c_.console.newLine();
    });
    c_.steps.run("reporting a bad file size", [&] {
      c_.console.writeText("This program only works with a VORN 2.x format USERLOG.BBS files.");
      c_.console.newLine();
    });
    c_.files.closeAllFiles();
    c_.ender.endRunWith(kBadSizeExitCode);
  }

  [[noreturn]] void abortEnding() {
    c_.files.closeAllFiles();
    c_.console.newLine();
    c_.steps.run("reporting the abort", [&] {
      c_.console.writeText("Abort");
      c_.console.newLine();
    });
    c_.ender.endRun();
  }

  PassContext& c_;
  userlog::RecordFile* source_ = nullptr;
  std::string key_;
  std::array<char, kKeyFieldWidth> field_{};
};

}  // namespace

void runSourcePass(PassContext& context) { SourcePass(context).run(); }

}  // namespace dorvane::merge

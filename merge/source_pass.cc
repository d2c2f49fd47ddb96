#include "merge/source_pass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "runctl/memory_check.h"

namespace dorvane::merge {

namespace {

constexpr std::string_view kEscapeKey = "\x1b";
constexpr std::string_view kRecordWord = "Record";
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
    c_.steps.run("opening a source file",
                 [&] { source_ = &c_.files.openRecordFile(c_.state.inputName, c_.state.inputTypedName); });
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
    const bool fromLineStart = c_.console.cursorColumn() == 1;
    const bool rowShown = fromLineStart && shown_.blankColumn != 0 && c_.console.cursorRow() == shown_.row &&
                          c_.console.attribute() == shown_.attribute;
    int numberEnd = 0;
    c_.steps.run("writing the record number", [&] {
      if (rowShown && c_.console.cursorColumn() == 1) {
        c_.console.passOverCells(static_cast<int>(kRecordWord.size()));
      } else {
        c_.console.writeText(kRecordWord);
      }
      c_.console.writeNumber(recordIndex);
      numberEnd = c_.console.cursorColumn();
    });
    c_.steps.at("reading a record");
    c_.files.readRecord(*source_, static_cast<std::uint32_t>(recordIndex));
    c_.steps.run("taking a name", [&] { recordNameKeyInto(input, key_); });
    c_.steps.run("writing a name", [&] {
      if (rowShown && c_.console.cursorColumn() == shown_.blankColumn) {
        c_.console.passOverCells(1);
      } else {
        c_.console.writeText(" ");
      }
      c_.console.writeText(keyField());
    });
    rememberShownRow(fromLineStart, numberEnd);
    c_.console.returnToLineStart();
    c_.names.checkAndRemember(key_.view(), c_.state.passFlag, input, c_.state.duplicatesMarked, c_.steps);
    // Copying the whole record into the output buffer would change none of
    // its bytes on the way, so the input buffer itself is written.
    c_.steps.at("writing a record");
    c_.files.writeNextRecord(c_.output, input);
    // Only whether the key is ESC outlives the poll: no string is kept.
    bool escape = false;
    c_.steps.run("polling the keyboard", [&] { escape = c_.console.pollKey() == kEscapeKey; });
    if (escape) abortEnding();
  }

  // The next record's row is written over this one from column 1. Where this
  // row began there and came out as laid down (no restart moved its name
  // field, nothing carried it onto another row), the next one writes only the
  // cells that can change, the number and the name field, and passes over
  // "Record" and, while the number keeps its length, the blank behind it.
  void rememberShownRow(bool fromLineStart, int numberEnd) {
    const bool laidDown = fromLineStart && c_.console.cursorColumn() == numberEnd + 1 + static_cast<int>(kKeyFieldWidth);
    shown_ = laidDown ? ShownRow{c_.console.cursorRow(), numberEnd, c_.console.attribute()} : ShownRow{};
  }

  // The name key cut or filled up with blanks to exactly 20 bytes. Built in
  // place: this runs for every record.
  std::string_view keyField() {
    checkAllocation("name field");
    const std::size_t n = std::min(key_.size, kKeyFieldWidth);
    // Blanks first as one copy of known length, then the key over them.
    field_ = kBlankField;
    std::copy_n(key_.bytes.begin(), n, field_.begin());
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

  // The progress row on the screen: "Record" in columns 1-6 of `row`, the
  // blank behind the number in `blankColumn` (0: no such row).
  struct ShownRow {
    int row = 0;
    int blankColumn = 0;
    std::uint8_t attribute = 0;
  };

  PassContext& c_;
  ShownRow shown_;
  userlog::RecordFile* source_ = nullptr;
  NameKeyBuffer key_;
  std::array<char, kKeyFieldWidth> field_{};
};

}  // namespace

void runSourcePass(PassContext& context) { SourcePass(context).run(); }

}  // namespace dorvane::merge

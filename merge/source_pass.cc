#include "merge/source_pass.h"

#include <cstdint>
#include <string_view>

#include "console/padded_field.h"
#include "merge/name_key.h"
#include "runtypes/memory_check.h"

namespace dorvane::merge {

namespace {

constexpr std::size_t kKeyFieldWidth = 20;
constexpr std::uint8_t kBadSizeExitCode = 2;

// The per-file row's beginning: "Reading ", the name and ":", no line break.
void writeFileHeading(console::Console& console, StepRunner& steps, std::string_view name) {
  steps.run("writing the file heading", [&] {
    console.writeText("Reading ");
    console.writeText(name);
    console.writeText(":");
  });
}

// The two lines that follow the heading of a source whose size is no whole
// number of records, and the end of the run. Two steps of one name on
// purpose: each line is its own restart unit, so a restart after the second
// line's failure does not write the first again.
[[noreturn]] void endOnBadSize(console::Console& console, StepRunner& steps, userlog::RecordFiles& files,
                               runctl::RunEnder& ender) {
  steps.run("reporting a bad file size", [&] {
    console.writeText("ERROR: Invalid file record length.");
    console.newLine();
  });
  steps.run("reporting a bad file size", [&] {
    console.writeText("This program only works with a VORN 2.x format USERLOG.BBS files.");
    console.newLine();
  });
  files.closeAllFiles();
  ender.endRunWith(kBadSizeExitCode);
}

class SourcePass {
 public:
  explicit SourcePass(PassContext& context) : context_(context) {}

  void run() {
    writeFileHeading(context_.console, context_.steps, context_.state.inputName);
    context_.steps.run("opening a source file", [&] {
      source_ = &context_.files.openRecordFile(context_.state.inputName, context_.state.inputTypedName);
    });
    input_ = &source_->buffer();
    std::uint32_t size = 0;
    context_.steps.runOnce("measuring a source file", [&] { size = context_.files.fileSizeBytes(*source_); });
    if (!holdsWholeRecords(size)) endOnBadSize(context_.console, context_.steps, context_.files, context_.ender);
    const auto recordCount = static_cast<std::int64_t>(size / userlog::kRecordSize);
    context_.steps.run("writing the record count", [&] {
      context_.console.writeNumber(recordCount);
      context_.console.writeText("records found.");
      context_.console.newLine();
    });
    // Tested after each record: one compare and branch a record.
    if (recordCount > 0) {
      std::int64_t recordIndex = 1;
      do copyRecord(recordIndex);
      while (++recordIndex <= recordCount);
    }
    // Only the totals read the count, after the last pass: the pass adds its
    // records when it is done. The sum is the one that adding 1 per record
    // gives: fewer than 2^24 records fit in two files, and every count below
    // that is exact in a float.
    context_.state.usersWritten += static_cast<float>(recordCount);
    context_.files.closeRecordFile(*source_);
  }

 private:
  // Reading and writing a record (and taking the size) run once: emptying
  // the name table cannot help the host read or write, so their failures
  // are only ever reported.
  void copyRecord(std::int64_t recordIndex) {
    userlog::RecordBuffer& input = *input_;
    context_.steps.run("writing the record number", [&] { context_.console.writeRecordNumber(recordIndex); });
    context_.steps.runOnce("reading a record",
                           [&] { context_.files.readRecord(*source_, static_cast<std::uint32_t>(recordIndex)); });
    context_.steps.run("taking a name", [&] { recordNameKeyInto(input, key_); });
    context_.steps.run("writing a name", [&] {
      context_.console.writeNameField<kKeyFieldWidth>([&](char* field) { keyFieldInto(field, input); });
    });
    context_.console.returnToLineStart();
    context_.names.checkAndRemember(key_.view(), key_.hash(), context_.state.passFlag, input,
                                    context_.state.duplicatesMarked, context_.steps);
    // Copying the whole record into the output buffer would change none of
    // its bytes on the way, so the input buffer itself is written.
    context_.steps.runOnce("writing a record", [&] { context_.files.writeNextRecord(context_.output, input); });
    bool escape = false;
    context_.steps.run("polling the keyboard", [&] { escape = context_.console.pollKey().isEscape(); });
    if (escape) abortEnding();
  }

  // The name key cut or filled up with blanks to exactly 20 bytes, into
  // `field`, which the console hands over. The key is the record's bytes up to its first NUL, so its first
  // 20 bytes are the record's and are read from the record, which always
  // has 20.
  void keyFieldInto(char* field, const userlog::RecordBuffer& record) {
    checkAllocation(MemoryPoint::kNameField);
    static_assert(userlog::kRecordSize >= kKeyFieldWidth);
    console::copyPadded<kKeyFieldWidth>(field, reinterpret_cast<const char*>(record.data()), key_.view().size());
  }

  [[noreturn]] void abortEnding() {
    context_.files.closeAllFiles();
    context_.console.newLine();
    context_.steps.run("reporting the abort", [&] {
      context_.console.writeText("Abort");
      context_.console.newLine();
    });
    context_.ender.endRun();
  }

  // A copy of the references, kept in the pass itself: each use is one load
  // instead of two (the context's address, then the reference in it).
  const PassContext context_;
  userlog::RecordFile* source_ = nullptr;
  userlog::RecordBuffer* input_ = nullptr;  // the source's buffer, which every record goes through
  NameKeyBuffer key_;
};

}  // namespace

void runSourcePass(PassContext& context) { SourcePass(context).run(); }

bool holdsWholeRecords(std::uint64_t sizeBytes) noexcept { return sizeBytes % userlog::kRecordSize == 0; }

void refuseBadSizedSource(std::string_view name, console::Console& console, StepRunner& steps,
                          userlog::RecordFiles& files, runctl::RunEnder& ender) {
  writeFileHeading(console, steps, name);
  endOnBadSize(console, steps, files, ender);
}

}  // namespace dorvane::merge

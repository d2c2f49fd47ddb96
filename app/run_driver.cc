#include "app/run_driver.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "app/version.h"
#include "console/upper_case.h"
#include "merge/source_pass.h"

namespace dorvane::app {

namespace {

constexpr std::array<std::string_view, 6> kHelpText = {
    "Syntax: DORVANE <filename.1> <filename.2>",
    "",
    "This utility will take two VORN format USERLOG.BBS files and combine them",
    "into one file. Rename both userlog files to something other than the",
    "original USERLOG.BBS filename. Then type both filename on the command",
    "line to create a new USERLOG.BBS file.",
};

constexpr std::uint8_t kRefusedExitCode = 2;

// Where a name stands in the shown tail; the typed tail knows the bytes
// that each shown code stands for.
struct NameSpan {
  std::size_t start = 0;
  std::size_t length = 0;
  [[nodiscard]] std::string of(std::string_view tail) const { return std::string(tail.substr(start, length)); }
  [[nodiscard]] std::string typedOf(const platform::TypedText& tail) const { return tail.typedOf(start, length); }
};

// The part of tail[from, to) without blanks at either end.
NameSpan trimmedSpan(std::string_view tail, std::size_t from, std::size_t to) {
  const std::string_view text = tail.substr(from, to - from);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {from, 0};
  const std::size_t last = text.find_last_not_of(' ');
  return {from + first, last - first + 1};
}

// The two input names of a tail that holds a blank: the text before the
// first blank, and everything after the first run of blanks without
// trailing blanks.
struct InputSpans {
  NameSpan first;
  NameSpan second;
};
InputSpans splitCommandTail(std::string_view tail) {
  const std::size_t blank = tail.find(' ');
  return {trimmedSpan(tail, 0, blank), trimmedSpan(tail, blank, tail.size())};
}

class RunDriver {
 public:
  explicit RunDriver(DriverContext& context) : context_(context), state_(context.state), console_(context.console) {}

  [[noreturn]] void run(const platform::TypedText& rawTail) {
    state_.versionText = kVersionText;
    state_.outputName = "USERLOG.BBS";
    context_.trap.onReset(
        [this] {
          if (names_) names_->resetNameTable();
        },
        [this] { return !names_ || names_->empty(); });
    step("setting up the name table", [&] { names_.emplace(context_.nameLookup); });
    step("drawing the banner", [&] {
      console_.clearScreen();
      console_.drawBanner(state_.versionText);
    });
    step("taking the command line", [&] { state_.commandTail = console::upperCase(rawTail.shown()); });
    const bool helpAsked = state_.commandTail.find('?') != std::string::npos;
    state_.helpWanted = helpAsked;
    takeInputNames(rawTail);
    // A missing input is a refusal that a script must see; help asked for,
    // or a tail without two names, is not.
    if (state_.helpWanted) helpEnding(inputMissing_ && !helpAsked ? kRefusedExitCode : 0);
    settleExistingOutput();
    createOutputAndMerge();
  }

 private:
  template <class F>
  void step(const char* where, F&& body) {
    context_.trap.run(where, body);
  }

  void takeInputNames(const platform::TypedText& rawTail) {
    if (state_.commandTail.find(' ') == std::string::npos) {
      state_.helpWanted = true;
      return;
    }
    step("taking the input names", [&] {
      const InputSpans spans = splitCommandTail(state_.commandTail);
      state_.firstName = spans.first.of(state_.commandTail);
      state_.secondName = spans.second.of(state_.commandTail);
      state_.firstTypedName = spans.first.typedOf(rawTail);
      state_.secondTypedName = spans.second.typedOf(rawTail);
    });
    lookUpInput(state_.firstName, state_.firstTypedName);
    lookUpInput(state_.secondName, state_.secondTypedName);
  }

  void lookUpInput(const std::string& name, const std::string& typed) {
    // The entry found is the one its pass opens, and only while it is the
    // file found now.
    if (context_.files.findInput(name, typed)) return;
    inputMissing_ = true;
    step("reporting a missing file", [&] {
      console_.writeText("ERROR: ");
      console_.writeText(name);
      console_.writeText("FILE NOT FOUND.");
      console_.newLine();
    });
    state_.helpWanted = true;
  }

  [[noreturn]] void helpEnding(std::uint8_t exitCode) {
    step("writing the help text", [&] {
      for (std::string_view line : kHelpText) {
        console_.writeText(line);
        console_.newLine();
      }
    });
    context_.ender.endRunWith(exitCode);
  }

  // An existing USERLOG.BBS is replaced only on the operator's Y, and only
  // the one entry found is deleted. An input that is that very file would
  // be deleted before it is read, so the run refuses it instead of asking;
  // a pattern could be it too, and can never be opened anyway (64). One
  // refusal at a time: every input that is the output is reported first,
  // whatever the order of the inputs, and only then is a pattern refused.
  void settleExistingOutput() {
    const std::optional<userlog::FoundFile> existing = context_.files.findOrdinaryFile(state_.outputName);
    if (!existing) return;
    const std::pair<const std::string*, const std::string*> inputs[] = {{&state_.firstName, &state_.firstTypedName},
                                                                        {&state_.secondName, &state_.secondTypedName}};
    bool inputIsOutput = false;
    for (const auto& input : inputs) {
      // Named, not a structured binding: lambdas capture it on every compiler.
      const std::string& name = *input.first;
      if (!context_.files.namesFoundFile(name, *input.second, *existing)) continue;
      inputIsOutput = true;
      step("reporting an input that is the output file", [&] {
        console_.writeText("ERROR: ");
        console_.writeText(name);
        console_.writeText(" IS THE OUTPUT FILE.");
        console_.newLine();
      });
    }
    if (inputIsOutput) helpEnding(kRefusedExitCode);
    for (const auto& input : inputs) {
      const std::string& name = *input.first;
      step("checking an input against the output file", [&] { userlog::checkRecordFileName(name); });
    }
    for (const auto& input : inputs) refuseBadSizedInput(*input.first, *input.second);

    // Two steps of one name on purpose: each is a restart unit of its own,
    // so a restart after the first never writes its rows twice.
    step("asking to overwrite", [&] {
      console_.writeText("ERROR: ");
      console_.writeText(state_.outputName);
      console_.writeText(" IS FOUND.");
      console_.newLine();
      console_.newLine();
    });
    step("asking to overwrite", [&] { console_.writeText("Overwrite USERLOG.BBS? (y/n) "); });
    step("waiting for the answer", [&] { waitForAnswer(); });
    if (state_.overwriteAnswer == 'Y') {
      step("answering yes", [&] {
        console_.writeText("Yes");
        console_.newLine();
      });
      step("deleting the old output file", [&] { context_.files.deleteFile(*existing); });
      return;
    }
    step("answering no", [&] {
      console_.writeText("No");
      console_.newLine();
    });
    context_.ender.endRunWith(kRefusedExitCode);
  }

  // Y deletes the old output only for a merge that can run. An input whose
  // size is no whole number of records would be refused by its pass after
  // the deletion, so it is refused before anything is asked, as its pass
  // reports it. Whatever else keeps an input from opening (or a size past
  // 32 bits) is still its pass's to report.
  void refuseBadSizedInput(const std::string& name, const std::string& typed) {
    const std::optional<std::uint64_t> size = context_.files.existingFileSize(name, typed);
    if (!size || *size > std::numeric_limits<std::uint32_t>::max() || merge::holdsWholeRecords(*size)) return;
    merge::refuseBadSizedSource(name, console_, context_.trap, context_.files, context_.ender);
  }

  // Takes keys until Y or N, dropping all others. When the keyboard's input
  // has ended no key can ever come, and the answer is N; while no key is
  // pending the wait sleeps instead of spinning.
  void waitForAnswer() {
    state_.overwriteAnswer = kNoAnswer;
    while (state_.overwriteAnswer != 'Y' && state_.overwriteAnswer != 'N') {
      const console::Key key = console_.pollKey();
      if (!key.none()) {
        const std::string answer = console::upperCase(key.text());
        state_.overwriteAnswer = answer.size() == 1 ? answer.front() : kNoAnswer;
      } else if (console_.keyInputEnded()) {
        state_.overwriteAnswer = 'N';
      } else {
        console_.waitForKey();
      }
    }
  }

  [[noreturn]] void createOutputAndMerge() {
    state_.usersWritten = 0;
    userlog::RecordFile* output = nullptr;
    step("creating the output file", [&] { output = &context_.files.createRecordFile(state_.outputName); });
    merge::PassContext pass{state_, context_.files, *output, *names_, console_, context_.trap, context_.ender};
    state_.passFlag = Pass::kFirst;
    state_.inputName = state_.firstName;
    state_.inputTypedName = state_.firstTypedName;
    merge::runSourcePass(pass);
    state_.passFlag = Pass::kSecond;
    state_.inputName = state_.secondName;
    state_.inputTypedName = state_.secondTypedName;
    merge::runSourcePass(pass);
    // On a file system without locks another run may have deleted or
    // replaced the output under this one: its totals would then report a
    // merge that is nowhere.
    step("checking the output file", [&] { context_.files.checkStillNamed(*output); });
    context_.files.closeAllFiles();
    writeTotals();
    context_.ender.endRun();
  }

  void writeTotals() {
    step("writing the totals", [&] {
      console_.newLine();
      console_.writeNumber(state_.usersWritten);
      console_.writeText("users written.");
      console_.newLine();
    });
    if (state_.duplicatesMarked > 0) {
      step("writing the duplicates note", [&] {
        console_.newLine();
        console_.writeText("NOTE:");
        console_.writeNumber(state_.duplicatesMarked);
        console_.writeText("records in USERLOG.BBS were duplicate and were marked");
        console_.newLine();
      });
      step("writing the duplicates note", [&] {
        console_.writeText("       deleted. You should run MIRTAL /U to remove these records.");
        console_.newLine();
      });
    }
    step("writing the totals", [&] { console_.newLine(); });
  }

  DriverContext& context_;
  RunState& state_;
  console::Console& console_;
  std::optional<merge::NameTable> names_;
  bool inputMissing_ = false;
};

}  // namespace

std::string joinArgumentsAsTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  const std::size_t first = tail.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : tail.substr(first);
}

void runDriver(DriverContext& context, const platform::TypedText& commandTail) { RunDriver(context).run(commandTail); }

}  // namespace dorvane::app

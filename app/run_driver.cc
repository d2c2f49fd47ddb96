#include "app/run_driver.h"

#include <array>
#include <optional>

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

// Where a name stands in the tail. The upper-cased tail and the tail as
// typed have the same length, so one cut serves both.
struct NameSpan {
  std::size_t start = 0;
  std::size_t length = 0;
  [[nodiscard]] std::string of(std::string_view tail) const { return std::string(tail.substr(start, length)); }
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
  explicit RunDriver(DriverContext& context) : c_(context), s_(context.state), out_(context.console) {}

  [[noreturn]] void run(std::string_view rawTail) {
    s_.versionText = "0.1";
    s_.outputName = "USERLOG.BBS";
    c_.trap.onReset([this] { if (names_) names_->resetNameTable(); },
                    [this] { return !names_ || names_->empty(); });
    step("setting up the name table", [&] { names_.emplace(c_.nameLookup); });
    step("drawing the banner", [&] {
      out_.clearScreen();
      out_.drawBanner(s_.versionText);
    });
    step("taking the command line", [&] { s_.commandTail = console::upperCase(rawTail); });
    const bool helpAsked = s_.commandTail.find('?') != std::string::npos;
    takeInputNames(rawTail);
    // A missing input is a refusal that a script must see; help asked for,
    // or a tail without two names, is not.
    if (s_.commandTail.find('?') != std::string::npos) helpEnding(inputMissing_ && !helpAsked ? kRefusedExitCode : 0);
    settleExistingOutput();
    createOutputAndMerge();
  }

 private:
  template <class F>
  void step(const char* where, F&& body) {
    c_.trap.run(where, body);
  }

  void takeInputNames(std::string_view rawTail) {
    if (s_.commandTail.find(' ') == std::string::npos) {
      s_.commandTail = "?";
      return;
    }
    step("taking the input names", [&] {
      const InputSpans spans = splitCommandTail(s_.commandTail);
      s_.firstName = spans.first.of(s_.commandTail);
      s_.secondName = spans.second.of(s_.commandTail);
      s_.firstTypedName = spans.first.of(rawTail);
      s_.secondTypedName = spans.second.of(rawTail);
    });
    lookUpInput(s_.firstName, s_.firstTypedName);
    lookUpInput(s_.secondName, s_.secondTypedName);
  }

  void lookUpInput(const std::string& name, const std::string& typed) {
    if (c_.files.ordinaryFileExists(name, typed)) return;
    inputMissing_ = true;
    step("reporting a missing file", [&] {
      out_.writeText("ERROR: ");
      out_.writeText(name);
      out_.writeText("FILE NOT FOUND.");
      out_.newLine();
    });
    s_.commandTail = "?";
  }

  [[noreturn]] void helpEnding(std::uint8_t exitCode) {
    step("writing the help text", [&] {
      for (std::string_view line : kHelpText) {
        out_.writeText(line);
        out_.newLine();
      }
    });
    c_.ender.endRunWith(exitCode);
  }

  // An existing USERLOG.BBS is replaced only on the operator's Y, and only
  // the one entry found is deleted. An input that is that very file would
  // be deleted before it is read, so the run refuses it instead of asking;
  // a pattern could be it too, and can never be opened anyway (64).
  void settleExistingOutput() {
    const std::optional<userlog::FoundFile> existing = c_.files.findOrdinaryFile(s_.outputName);
    if (!existing) return;
    bool inputIsOutput = false;
    const std::pair<const std::string*, const std::string*> inputs[] = {{&s_.firstName, &s_.firstTypedName},
                                                                       {&s_.secondName, &s_.secondTypedName}};
    for (const auto& [name, typed] : inputs) {
      step("checking an input against the output file", [&] { userlog::checkRecordFileName(*name); });
      if (!c_.files.namesFoundFile(*name, *typed, *existing)) continue;
      inputIsOutput = true;
      step("reporting an input that is the output file", [&] {
        out_.writeText("ERROR: ");
        out_.writeText(*name);
        out_.writeText(" IS THE OUTPUT FILE.");
        out_.newLine();
      });
    }
    if (inputIsOutput) helpEnding(kRefusedExitCode);

    step("asking to overwrite", [&] {
      out_.writeText("ERROR: ");
      out_.writeText(s_.outputName);
      out_.writeText(" IS FOUND.");
      out_.newLine();
      out_.newLine();
    });
    step("asking to overwrite", [&] { out_.writeText("Overwrite USERLOG.BBS? (y/n) "); });
    step("waiting for the answer", [&] { waitForAnswer(); });
    if (s_.overwriteAnswer == "Y") {
      step("answering yes", [&] {
        out_.writeText("Yes");
        out_.newLine();
      });
      step("deleting the old output file", [&] { c_.files.deleteFile(*existing); });
      return;
    }
    step("answering no", [&] {
      out_.writeText("No");
      out_.newLine();
    });
    c_.ender.endRunWith(kRefusedExitCode);
  }

  // Takes keys until Y or N, dropping all others. When the keyboard's input
  // has ended no key can ever come, and the answer is N; while no key is
  // pending the wait sleeps instead of spinning.
  void waitForAnswer() {
    s_.overwriteAnswer.clear();
    while (s_.overwriteAnswer != "Y" && s_.overwriteAnswer != "N") {
      const std::string key = out_.pollKey();
      if (!key.empty()) {
        s_.overwriteAnswer = console::upperCase(key);
      } else if (out_.keyInputEnded()) {
        s_.overwriteAnswer = "N";
      } else {
        out_.waitForKey();
      }
    }
  }

  [[noreturn]] void createOutputAndMerge() {
    s_.usersWritten = 0;
    userlog::RecordFile* output = nullptr;
    step("creating the output file", [&] { output = &c_.files.createRecordFile(s_.outputName); });
    merge::PassContext pass{s_, c_.files, *output, *names_, out_, c_.trap, c_.ender};
    s_.passFlag = 0;
    s_.inputName = s_.firstName;
    s_.inputTypedName = s_.firstTypedName;
    merge::runSourcePass(pass);
    s_.passFlag = 1;
    s_.inputName = s_.secondName;
    s_.inputTypedName = s_.secondTypedName;
    merge::runSourcePass(pass);
    c_.files.closeAllFiles();
    writeTotals();
    c_.ender.endRun();
  }

  void writeTotals() {
    step("writing the totals", [&] {
      out_.newLine();
      out_.writeNumber(s_.usersWritten);
      out_.writeText("users written.");
      out_.newLine();
    });
    if (s_.duplicatesMarked > 0) {
      step("writing the duplicates note", [&] {
        out_.newLine();
        out_.writeText("NOTE:");
        out_.writeNumber(s_.duplicatesMarked);
        out_.writeText("records in USERLOG.BBS were duplicate and were marked");
        out_.newLine();
      });
      step("writing the duplicates note", [&] {
        out_.writeText("       deleted. You should run MIRTAL /U to remove these records.");
        out_.newLine();
      });
    }
    step("writing the totals", [&] { out_.newLine(); });
  }

  DriverContext& c_;
  RunState& s_;
  console::Console& out_;
  std::optional<merge::NameTable> names_;
  bool inputMissing_ = false;
};

}  // namespace

std::string commandTailOf(const std::vector<std::string>& arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  const std::size_t first = tail.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : tail.substr(first);
}

void runDriver(DriverContext& context, std::string_view commandTail) { RunDriver(context).run(commandTail); }

}  // namespace dorvane::app

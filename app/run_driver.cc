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

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The two input names of an upper-cased tail that holds a blank.
struct InputNames {
  std::string first;
  std::string second;
};

InputNames splitCommandTail(std::string_view tail) {
  const std::size_t blank = tail.find(' ');
  if (blank == std::string_view::npos) return {std::string(trimBlanks(tail)), {}};
  return {std::string(trimBlanks(tail.substr(0, blank))), std::string(trimBlanks(tail.substr(blank)))};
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
    takeInputNames();
    if (s_.commandTail.find('?') != std::string::npos) helpEnding(0);
    settleExistingOutput();
    createOutputAndMerge();
  }

 private:
  template <class F>
  void step(const char* where, F&& body) {
    c_.trap.run(where, body);
  }

  void takeInputNames() {
    if (s_.commandTail.find(' ') == std::string::npos) {
      s_.commandTail = "?";
      return;
    }
    InputNames names = splitCommandTail(s_.commandTail);
    s_.firstName = std::move(names.first);
    s_.secondName = std::move(names.second);
    lookUpInput(s_.firstName);
    lookUpInput(s_.secondName);
  }

  void lookUpInput(const std::string& name) {
    if (c_.files.ordinaryFileExists(name)) return;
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

  // An existing USERLOG.BBS is replaced only on the operator's Y. An input
  // that is that very file would be deleted before it is read, so the run
  // refuses it instead of asking.
  void settleExistingOutput() {
    if (!c_.files.ordinaryFileExists(s_.outputName)) return;
    bool inputIsOutput = false;
    for (const std::string* name : {&s_.firstName, &s_.secondName}) {
      if (platform::hasWildcard(*name) || !c_.fileSystem.sameFile(*name, s_.outputName)) continue;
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
      step("deleting the old output file", [&] { c_.files.deleteFile(s_.outputName); });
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
    step("creating the output file", [&] { output = &c_.files.openRecordFile(s_.outputName); });
    merge::PassContext pass{s_, c_.files, *output, *names_, out_, c_.trap, c_.ender};
    s_.passFlag = 0;
    s_.inputName = s_.firstName;
    merge::runSourcePass(pass);
    s_.passFlag = 1;
    s_.inputName = s_.secondName;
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

// What both fuzz targets share: a scratch directory that the process works
// in, one whole run of the program against a fake screen and keyboard and the
// real file system, and checks that abort the process when they fail, so
// that the fuzzer records the input as a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::fuzz {

inline constexpr std::size_t kRecordBytes = 512;
inline constexpr std::string_view kOutputName = "USERLOG.BBS";

// Prints what was violated, with the input's detail, and aborts.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});
inline void require(bool holds, std::string_view what, std::string_view detail = {}) {
  if (!holds) fail(what, detail);
}

// Creates a fresh directory under the temporary directory on the first call
// and makes it the current directory for the rest of the process (removed
// with what it holds when the process exits normally). Later calls only
// check that it is still the current directory.
void enterScratchDirectory();

// The whole content of a file of the current directory, or nothing when it
// cannot be read.
[[nodiscard]] std::optional<std::string> readFile(const std::string& name);
// Replaces the file's content; aborts when it cannot be written.
void writeFile(const std::string& name, std::string_view bytes);

struct RunResult {
  int exitCode = 0;
  std::vector<std::string> rows;  // the 80 raw bytes of each screen row, top first
  int cursorRow = 0;
  int cursorColumn = 0;
  std::optional<std::string> output;  // USERLOG.BBS afterwards, when it exists
};

// Removes USERLOG.BBS, then runs the program on `tail` in the current
// directory with a screen of `rows` rows and a keyboard whose input has
// ended (so the overwrite question is answered N). Checks that the screen
// was handed back exactly once.
[[nodiscard]] RunResult runProgram(std::string_view tail, int rows);

// The banner row as the program draws it, padded to 80 columns.
[[nodiscard]] std::string bannerRow();
// `text` padded with blanks to 80 columns.
[[nodiscard]] std::string paddedRow(std::string_view text);
// A positive whole number in the screen's number format: a blank, the
// digits and a blank.
[[nodiscard]] std::string numberText(std::uint64_t value);
// The input's bytes shown safely in a failure message.
[[nodiscard]] std::string printable(std::string_view bytes);

}  // namespace dorvane::fuzz

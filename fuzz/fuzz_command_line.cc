// Fuzz target: the command-line tail. Each input is the tail as the program
// receives it; the whole program runs on it in a scratch directory that holds
// a few fixed user logs and entries of every kind the look-ups must cope with.
//
// Checked for every tail: the exit code is 0, 1 or 2 and agrees with the last
// words on the screen; the banner stays on row 1; a USERLOG.BBS that was
// created holds whole records, as many as the totals report; nothing in the
// directory but USERLOG.BBS is created, changed or removed; and a standard
// 25-row screen shows exactly the bottom of what a screen too tall to scroll
// shows.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"

namespace dorvane::fuzz {
namespace {

constexpr int kStandardRows = 25;

std::string record(std::string_view name) {
  std::string bytes(kRecordBytes, '\x5A');
  bytes.replace(0, name.size(), name);
  bytes[name.size()] = '\0';
  return bytes;
}

// What the directory holds: each entry's kind, permissions and content.
struct Entry {
  std::filesystem::file_type type;
  std::filesystem::perms perms;
  std::string content;  // regular files only
  friend bool operator==(const Entry&, const Entry&) = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot snapshot() {
  Snapshot entries;
  for (const auto& item : std::filesystem::directory_iterator(".")) {
    const std::filesystem::file_status status = item.symlink_status();
    Entry entry{status.type(), status.permissions(), {}};
    if (status.type() == std::filesystem::file_type::regular) {
      entry.content = readFile(item.path().string()).value_or("<unreadable>");
    }
    entries.emplace(item.path().filename().string(), std::move(entry));
  }
  return entries;
}

// The fixed contents of the scratch directory, made once per process: two
// merge-able logs (one read-only), a log of a bad size, an empty one, a
// lower-case name, a hidden file, a directory, a FIFO (opening it would hang)
// and two symbolic links, one of them dangling.
const Snapshot& fixedEntries() {
  static const Snapshot entries = [] {
    enterScratchDirectory();
    writeFile("A.BBS", record("ALICE") + record("BOB"));
    writeFile("B.BBS", record("BOB") + record("CAROL"));
    ::chmod("B.BBS", 0444);
    writeFile("ODD.BBS", record("EVE") + "X");
    writeFile("EMPTY.BBS", "");
    writeFile("lower.bbs", record("dave"));
    writeFile(".HIDDEN.BBS", record("MALLORY"));
    std::filesystem::create_directory("DIR.BBS");
    require(::mkfifo("PIPE.BBS", 0644) == 0, "cannot create the FIFO");
    std::filesystem::create_symlink("A.BBS", "LINK.BBS");
    std::filesystem::create_symlink("MISSING.BBS", "DANGLE.BBS");
    return snapshot();
  }();
  return entries;
}

void checkDirectory(const std::string& input) {
  Snapshot now = snapshot();
  const auto output = now.find(std::string(kOutputName));
  if (output != now.end()) {
    require(output->second.type == std::filesystem::file_type::regular, "USERLOG.BBS is not a regular file", input);
    now.erase(output);
  }
  require(now == fixedEntries(), "the run created, changed or removed a file other than USERLOG.BBS", input);
}

bool startsWith(const std::string& row, std::string_view prefix) { return row.compare(0, prefix.size(), prefix) == 0; }

// Row `row` (from 1) of the result, or "" off the screen.
const std::string& rowAt(const RunResult& result, int row) {
  static const std::string none;
  return row >= 1 && row <= static_cast<int>(result.rows.size()) ? result.rows[static_cast<std::size_t>(row - 1)]
                                                                 : none;
}

// The count of the users-written line when the screen ends with the totals
// (the cursor stands below their closing empty line).
std::optional<std::uint64_t> usersWrittenAtEnd(const RunResult& result) {
  const int cursor = result.cursorRow;
  const std::string blank = paddedRow("");
  if (result.cursorColumn != 1 || rowAt(result, cursor - 1) != blank) return std::nullopt;
  int totals = cursor - 2;
  if (startsWith(rowAt(result, cursor - 2), "       deleted. You should run MIRTAL /U")) {
    if (!startsWith(rowAt(result, cursor - 3), "NOTE: ") || rowAt(result, cursor - 4) != blank) return std::nullopt;
    totals = cursor - 5;
  }
  const std::string& row = rowAt(result, totals);
  const std::size_t end = row.find(" users written.");
  if (row.empty() || row[0] != ' ' || end == std::string::npos || end < 2) return std::nullopt;
  const std::string digits = row.substr(1, end - 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  if (row != paddedRow(row.substr(0, end + 15))) return std::nullopt;
  return std::stoull(digits);
}

void checkRun(const RunResult& result, const std::string& input) {
  require(result.exitCode == 0 || result.exitCode == 1 || result.exitCode == 2, "exit code is not 0, 1 or 2", input);
  require(rowAt(result, 1) == bannerRow(), "row 1 is not the banner", input);
  require(rowAt(result, 2) == paddedRow(""), "row 2 below the banner is not empty", input);
  if (result.output) {
    require(result.output->size() % kRecordBytes == 0, "USERLOG.BBS does not hold whole records", input);
  }
  switch (result.exitCode) {
    case 0:
      // Totals when the output was created; otherwise the help text.
      if (result.output) {
        const std::optional<std::uint64_t> written = usersWrittenAtEnd(result);
        require(written.has_value(), "a merge that ended with 0 does not end with the totals", input);
        require(*written * kRecordBytes == result.output->size(), "users written disagrees with USERLOG.BBS", input);
      } else {
        require(rowAt(result, result.cursorRow - 1) == paddedRow("line to create a new USERLOG.BBS file."),
                "a run that ended with 0 and no output does not end with the help text", input);
      }
      break;
    case 1:
      require(startsWith(rowAt(result, result.cursorRow - 1), "error: ") ||
                  startsWith(rowAt(result, result.cursorRow), "Error "),
              "a run that ended with 1 does not end with a failure report", input);
      break;
    case 2: {
      // No USERLOG.BBS was there to be refused, so only a bad size or a
      // missing input gives 2: the bad-size report, or the help text after
      // a "FILE NOT FOUND." row.
      const std::string& last = rowAt(result, result.cursorRow - 1);
      const bool badSize = last == paddedRow("This program only works with a VORN 2.x format USERLOG.BBS files.");
      bool missing = false;
      for (const std::string& row : result.rows) missing = missing || row.find("FILE NOT FOUND.") != std::string::npos;
      require(badSize || (missing && last == paddedRow("line to create a new USERLOG.BBS file.") && !result.output),
              "a run that ended with 2 ends with neither the bad-size report nor a missing input", input);
      break;
    }
  }
}

bool sameCharacters(const RunResult& small, const RunResult& tall, int shift) {
  for (int row = 1; row <= kStandardRows; ++row) {
    if (rowAt(small, row) != rowAt(tall, row + shift)) return false;
  }
  return true;
}

}  // namespace
}  // namespace dorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dorvane::fuzz;
  fixedEntries();
  enterScratchDirectory();
  std::string_view tail(reinterpret_cast<const char*>(data), size);
  // The system hands the tail over as a C string: it ends at the first NUL.
  tail = tail.substr(0, tail.find('\0'));
  // The program opens whatever it is told to, which is its job. So that it
  // can only reach the scratch directory, names with a directory part are
  // not tried: no separators (either kind) and no parent directory.
  if (tail.find_first_of("/\\") != std::string_view::npos || tail.find("..") != std::string_view::npos) return 0;

  // Tall enough that nothing scrolls: every text that carries a name fits
  // in the name's rows and two more, and at most four such texts appear.
  const std::string input = printable(tail);
  const int tallRows = 48 + 4 * (static_cast<int>(tail.size() / 80) + 2);
  const RunResult tall = runProgram(tail, tallRows);
  checkDirectory(input);
  require(tall.cursorRow < tallRows, "the tall screen was too short for the run", input);
  checkRun(tall, input);

  const RunResult small = runProgram(tail, kStandardRows);
  checkDirectory(input);
  require(small.exitCode == tall.exitCode, "the exit code depends on the screen's height", input);
  require(small.output == tall.output, "USERLOG.BBS depends on the screen's height", input);
  // The standard screen has scrolled by as many rows as the tall cursor went
  // past it; one fewer when the last text filled the bottom row, whose
  // scroll waits for output that never comes.
  const int shift = tall.cursorRow > kStandardRows ? tall.cursorRow - kStandardRows : 0;
  require(sameCharacters(small, tall, shift) || (shift > 0 && sameCharacters(small, tall, shift - 1)),
          "the scrolled screen differs from the bottom of the tall one", input);
  return 0;
}

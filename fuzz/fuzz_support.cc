/*
 * Gives each fuzz input one complete run of the program and gathers what is left behind: exit
 * code, screen rows, cursor and output file. File names are relative to the current directory, so
 * enterScratchDirectory has to come before writeFile and runProgram. Its path is the state shared
 * between those calls and the exit handler. Failed checks end in fail, and since abort skips exit
 * handlers, the scratch directory then stays on disk.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/program.h"
#include "platform/file_system.h"
#include "platform/posix/posix_file_system.h"
#include "platform/testing/fake_display.h"
#include "platform/testing/fake_keyboard.h"
#include "platform/testing/file_bytes.h"

namespace dorvane::fuzz {

namespace {

// Built on the first call, before the exit handler is registered, so the path is destroyed only
// after that handler has used it.
std::filesystem::path& scratchPath() {
  static std::filesystem::path path;
  return path;
}

void removeScratchDirectory() {
  std::error_code ignored;
  // Steps out first, since some systems refuse to remove a current directory; errors are dropped
  // because an exception leaving an exit handler terminates the process.
  std::filesystem::current_path(scratchPath().parent_path(), ignored);
  std::filesystem::remove_all(scratchPath(), ignored);
}

}  // namespace

void fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
  std::fflush(stderr);
  std::abort();
}

void enterScratchDirectory() {
  std::filesystem::path& path = scratchPath();
  if (path.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorvane-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
    require(::mkdtemp(pattern.data()) != nullptr, "cannot create the scratch directory", pattern);
    path = pattern;
    std::filesystem::current_path(path);
    std::atexit(removeScratchDirectory);
    return;
  }
  // A run that left the directory would have its later files land elsewhere.
  require(std::filesystem::current_path() == path, "the run changed the current directory",
          std::filesystem::current_path().string());
}

std::optional<std::string> readFile(const std::string& name) { return platform::readFileIfPresent(name); }

void writeFile(const std::string& name, std::string_view bytes) {
  try {
    platform::writeFile(name, bytes);
  } catch (const std::runtime_error&) {
    fail("cannot write the scratch file", name);
  }
}

RunResult runProgram(std::string_view tail, int rows) {
  std::error_code ignored;
  std::filesystem::remove(std::string(kOutputName), ignored);
  // symlink_status does not follow links, so a dangling link counts as present too; a leftover
  // file could pass for this run's output.
  require(!std::filesystem::exists(std::filesystem::symlink_status(std::string(kOutputName))),
          "USERLOG.BBS could not be removed before the run");

  // One host file system for the process, as the real program has one.
  static const std::unique_ptr<platform::FileSystem> files = platform::makePosixFileSystem();
  platform::FakeDisplay display(rows);
  platform::FakeKeyboard keyboard;
  keyboard.endInput();
  platform::Host host{*files, display, keyboard};

  RunResult result;
  result.exitCode = app::runProgram(tail, host);
  require(display.finishCount() == 1, "the screen was not handed back exactly once");
  for (int row = 1; row <= rows; ++row) result.rows.push_back(display.rowText(row));
  result.cursorRow = display.cursorRow();
  result.cursorColumn = display.cursorColumn();
  result.output = readFile(std::string(kOutputName));
  return result;
}

std::string bannerRow() { return paddedRow(" DORVANE 0.1   USERLOG.BBS Merging Utility"); }

std::string paddedRow(std::string_view text) {
  std::string row(text);
  // Longer text comes back uncut.
  if (row.size() < 80) row.append(80 - row.size(), ' ');
  return row;
}

std::string numberText(std::uint64_t value) { return " " + std::to_string(value) + " "; }

std::string printable(std::string_view bytes) {
  std::string text;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    // A backslash is escaped as well, to \x5C, so an escape in the message can't be confused with
    // literal input text.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text += ch;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

}  // namespace dorvane::fuzz

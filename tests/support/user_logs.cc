/*
 * Builds the log bytes the tests feed to the program and the screen rows they expect back.
 * Everything is computed from the arguments alone, so the same name gives the same record in an
 * input and in an expected output.
 */
#include "tests/support/user_logs.h"

namespace dorvane::testing {

std::string userRecord(std::string_view name, std::uint8_t flags) {
  std::string record(kRecord, '\0');
  std::uint8_t seed = 0;
  // The seed wraps at 256 and depends on letter order: "BOB" goes 66, 77, 149, so byte 4 of its
  // record is 149 + 28 = 177.
  for (char ch : name) seed = static_cast<std::uint8_t>(seed * 31 + static_cast<std::uint8_t>(ch));
  for (std::size_t i = 0; i < kRecord; ++i) record[i] = static_cast<char>((seed + i * 7) & 0xFF);
  std::size_t at = 0;
  // The name must fit in kRecord bytes; one of exactly that length gets no NUL.
  for (char ch : name) record[at++] = ch;
  if (at < kRecord) record[at] = '\0';
  record[72] = static_cast<char>(flags);
  return record;
}

std::string markedRecord(std::string_view name, std::uint8_t flags) {
  std::string record = userRecord(name, flags);
  record[72] = '\x40';
  return record;
}

std::string userLog(const std::vector<std::string>& names) {
  std::string log;
  for (const auto& name : names) log += userRecord(name);
  return log;
}

// `a` is a copy, so the caller's rows stay unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string screenText(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& row : rows) text += row + "\n";
  return text;
}

std::vector<std::string> bannerRows() { return {" DORVANE 0.1   USERLOG.BBS Merging Utility", ""}; }

std::vector<std::string> helpRows() {
  return {"Syntax: DORVANE <filename.1> <filename.2>",
          "",
          "This utility will take two VORN format USERLOG.BBS files and combine them",
          "into one file. Rename both userlog files to something other than the",
          "original USERLOG.BBS filename. Then type both filename on the command",
          "line to create a new USERLOG.BBS file."};
}

}  // namespace dorvane::testing

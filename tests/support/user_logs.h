// Small user log fixtures for the tests of the whole program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/file_bytes.h"

namespace dorvane::testing {

inline constexpr std::size_t kRecord = 512;

// A record with `name` NUL-terminated at offset 0, `flags` at offset 72 and
// the other bytes a filler that differs per name, so that copies are checked.
[[nodiscard]] std::string userRecord(std::string_view name, std::uint8_t flags = 0);
// The same record as the merge writes it when it marks it deleted.
[[nodiscard]] std::string markedRecord(std::string_view name, std::uint8_t flags = 0);

using platform::readFile;
using platform::writeFile;
// Concatenated records of the given names.
[[nodiscard]] std::string userLog(const std::vector<std::string>& names);

// The rows of `a`, then those of `b`.
[[nodiscard]] std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b);

// The screen's text as the program puts it out with no terminal: the given
// rows, each ended by a line feed.
[[nodiscard]] std::string screenText(const std::vector<std::string>& rows);
// The banner row's text and the empty row below it.
[[nodiscard]] std::vector<std::string> bannerRows();
[[nodiscard]] std::vector<std::string> helpRows();

}  // namespace dorvane::testing

#include "platform/posix/system_name.h"

#include "platform/file_system.h"

namespace dorvane::platform {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

SystemName splitSystemName(std::string_view name) {
  // Only a letter before the colon makes a drive, so "1:X" passes as a plain component.
  if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') throw FileSystemError(FileFault::kNoSuchDrive);
  if (name.find('\0') != std::string_view::npos) throw FileSystemError(FileFault::kAccessDenied);

  SystemName parts;
  parts.fromRoot = !name.empty() && isSeparator(name.front());
  std::size_t start = 0;
  // Runs one step past the end, so that what follows the last separator becomes `last`: "DATA\"
  // leaves `start` at 5 and `last` empty.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !isSeparator(name[i])) continue;
    if (i == name.size()) {
      parts.last = name.substr(start);
    } else if (i > start) {
      parts.directories.push_back(name.substr(start, i - start));
    }
    start = i + 1;
  }
  return parts;
}

}  // namespace dorvane::platform

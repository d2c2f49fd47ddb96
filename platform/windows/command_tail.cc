#include "platform/windows/command_tail.h"

namespace dorvane::platform {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string tailAfterProgramName(std::string_view commandLine) {
  std::size_t i = 0;
  // The program's name, as the system's own parser of command lines reads
  // it: a quoted name runs to the closing quote, blanks and all.
  if (i < commandLine.size() && commandLine[i] == '"') {
    ++i;
    while (i < commandLine.size() && commandLine[i] != '"') ++i;
    if (i < commandLine.size()) ++i;
  } else {
    while (i < commandLine.size() && !isSeparator(commandLine[i])) ++i;
  }
  while (i < commandLine.size() && isSeparator(commandLine[i])) ++i;
  return std::string(commandLine.substr(i));
}

}  // namespace dorvane::platform

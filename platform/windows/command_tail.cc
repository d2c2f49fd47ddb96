#include "platform/windows/command_tail.h"

#include <optional>

namespace dorvane::platform {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

// The length of the UTF-8 sequence that `lead` begins and the bits it
// carries; 0 for a byte that begins none.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The character of a whole UTF-8 sequence; nothing when it is not one.
std::optional<char32_t> decodeSequence(std::string_view bytes) {
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t character = static_cast<unsigned char>(bytes[0]) & kLeadBits[bytes.size()];
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    character = (character << 6) | (next & 0x3F);
  }
  return character;
}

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

TypedText showUtf8Text(std::string_view typed) {
  TypedText text;
  std::size_t at = 0;
  while (at < typed.size()) {
    std::size_t length = sequenceLength(static_cast<unsigned char>(typed[at]));
    std::optional<char32_t> character;
    if (length > 0 && at + length <= typed.size()) character = decodeSequence(typed.substr(at, length));
    if (!character) length = 1;
    const std::string_view bytes = typed.substr(at, length);
    if (character && *character < 0x80 && !cp437CodeOf(*character)) {
      text.appendBytes(bytes);  // a control, as a DOS tail would hold it
    } else {
      text.appendCharacter(character ? cp437CodeOf(*character).value_or(kCp437StandIn) : kCp437StandIn, bytes);
    }
    at += length;
  }
  return text;
}

}  // namespace dorvane::platform

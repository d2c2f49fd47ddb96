#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437/cp437.h"

namespace dorvane::platform {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCtrlAtScan = 3;  // Ctrl+@ sends NUL
constexpr std::uint8_t kShiftTabScan = 15;
constexpr std::size_t kMaxParameterBytes = 16;  // no key sends more

// A key that comes as a sequence.
struct SequenceKey {
  char letter;      // that names it in ESC [ x and ESC O x, or 0
  int number;       // n of ESC [ n ~, or 0
  int otherNumber;  // that some terminals send instead, or 0
  // The PC scan codes alone and with Shift, Ctrl and Alt (Shift leaves the
  // cursor and editing keys as they are).
  std::array<std::uint8_t, 4> scanCodes;
};

constexpr std::array<SequenceKey, 22> kSequenceKeys = {{
    {'A', 0, 0, {72, 72, 141, 152}},   // up
    {'B', 0, 0, {80, 80, 145, 160}},   // down
    {'C', 0, 0, {77, 77, 116, 157}},   // right
    {'D', 0, 0, {75, 75, 115, 155}},   // left
    {'H', 1, 7, {71, 71, 119, 151}},   // home
    {'F', 4, 8, {79, 79, 117, 159}},   // end
    {0, 5, 0, {73, 73, 132, 153}},     // page up
    {0, 6, 0, {81, 81, 118, 161}},     // page down
    {0, 2, 0, {82, 82, 146, 162}},     // insert
    {0, 3, 0, {83, 83, 147, 163}},     // delete
    {'P', 11, 0, {59, 84, 94, 104}},   // F1
    {'Q', 12, 0, {60, 85, 95, 105}},   // F2
    {'R', 13, 0, {61, 86, 96, 106}},   // F3
    {'S', 14, 0, {62, 87, 97, 107}},   // F4
    {0, 15, 0, {63, 88, 98, 108}},     // F5
    {0, 17, 0, {64, 89, 99, 109}},     // F6
    {0, 18, 0, {65, 90, 100, 110}},    // F7
    {0, 19, 0, {66, 91, 101, 111}},    // F8
    {0, 20, 0, {67, 92, 102, 112}},    // F9
    {0, 21, 0, {68, 93, 103, 113}},    // F10
    {0, 23, 0, {133, 135, 137, 139}},  // F11
    {0, 24, 0, {134, 136, 138, 140}},  // F12
}};

// The xterm modifier parameter of each column of scan codes: 1 none,
// 2 Shift, 5 Ctrl, 3 Alt. Other combinations have no PC key.
constexpr std::array<int, 4> kColumnModifiers = {1, 2, 5, 3};

// The scan code of the key named by `letter` or, where that is 0, by
// `number`, with `modifier`; nothing for a key or a combination that the PC
// keyboard lacks.
std::optional<std::uint8_t> sequenceScan(char letter, int number, int modifier) {
  const auto key = std::ranges::find_if(kSequenceKeys, [&](const SequenceKey& k) {
    return letter != 0 ? k.letter == letter : k.number == number || k.otherNumber == number;
  });
  const auto column = std::ranges::find(kColumnModifiers, modifier);
  if (key == kSequenceKeys.end() || column == kColumnModifiers.end()) return std::nullopt;
  return key->scanCodes[static_cast<std::size_t>(column - kColumnModifiers.begin())];
}

// Alt with a letter, a digit, - or =: the scan code of that key.
std::optional<std::uint8_t> altScan(std::uint8_t byte) {
  struct Row {
    std::string_view keys;
    std::size_t firstScan;  // of its first key with Alt
  };
  static constexpr std::array<Row, 4> kRows = {
      {{"1234567890-=", 120}, {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}}};
  const char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
  for (const Row& row : kRows) {
    if (auto i = row.keys.find(c); i != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScan + i);
  }
  return std::nullopt;
}

// Numeric parameters separated by ";", an empty one 0; nothing for any other
// form (private markers, intermediates), which no key sends.
std::optional<std::vector<int>> numericParameters(std::string_view text) {
  std::vector<int> values;
  while (true) {
    const std::string_view field = text.substr(0, text.find(';'));
    int value = 0;
    if (!field.empty()) {
      const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
      if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
    }
    values.push_back(value);
    if (field.size() == text.size()) return values;
    text.remove_prefix(field.size() + 1);
  }
}

}  // namespace

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::int64_t now) {
  expire(now);
  for (std::uint8_t byte : bytes) take(byte);
  // Each byte renews the wait for the rest of a sequence.
  if (!bytes.empty() && holding()) deadline_ = now + kSequenceWaitMilliseconds;
}

void KeyDecoder::expire(std::int64_t now) {
  if (holding() && now >= deadline_) endOfInput();
}

void KeyDecoder::endOfInput() {
  if (state_ == State::kEscape) emitCharacter(kEscape);
  // A sequence cut off before its final byte is dropped whole.
  state_ = State::kGround;
}

void KeyDecoder::take(std::uint8_t byte) {
  // Each byte puts the decoder back in the ground state unless its handler
  // moves it on.
  const State state = std::exchange(state_, State::kGround);
  switch (state) {
    case State::kGround:
      return ground(byte);
    case State::kEscape:
      return escape(byte);
    case State::kCsi:
    case State::kSs3:
      return sequence(state, byte);
    case State::kLinuxFunction:
      return linuxFunction(byte);
    case State::kUtf8:
      return utf8(byte);
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::kEscape;
  } else if (byte == kBreakByte) {
    breakPressed_ = true;
  } else if (byte == 0x7F) {
    emitCharacter(kBackspace);
  } else if (byte == 0x00) {
    emitScan(kCtrlAtScan);
  } else if (byte < 0x80) {
    emitCharacter(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // The lead byte of a UTF-8 character: 2, 3 or 4 bytes long.
    continuations_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    codePoint_ = static_cast<char32_t>(byte & (0x3F >> continuations_));
    leastCodePoint_ = byte < 0xE0 ? 0x80 : byte < 0xF0 ? 0x800 : 0x10000;
    state_ = State::kUtf8;
  }
  // Any other byte above 127 cannot start a character: dropped.
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    // A cut-off character is dropped; the byte starts something new.
    ground(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | static_cast<char32_t>(byte & 0x3F);
  if (--continuations_ > 0) {
    state_ = State::kUtf8;
    return;
  }
  // No character from an overlong form; a surrogate or a code beyond
  // U+10FFFF finds no glyph of the code page.
  const auto code = codePoint_ >= leastCodePoint_ ? cp437FromUnicode(codePoint_) : std::nullopt;
  if (code) emitCharacter(*code);
}

void KeyDecoder::escape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    parameters_.clear();
  } else if (byte < 0x20 || byte >= 0x7F) {
    // ESC, then a control key or a character: two keys. A second ESC may
    // start a sequence of its own.
    emitCharacter(kEscape);
    ground(byte);
  } else if (auto scan = altScan(byte)) {
    // Alt with a key the PC keyboard gives no code for is dropped.
    emitScan(*scan);
  }
}

void KeyDecoder::sequence(State kind, std::uint8_t byte) {
  if (byte >= 0x20 && byte <= 0x3F) {
    // Parameter and intermediate bytes, up to the final byte. One byte more
    // than any key sends is kept, only to mark the sequence as too long.
    state_ = kind;
    if (parameters_.size() <= kMaxParameterBytes) parameters_ += static_cast<char>(byte);
  } else if (byte < 0x40 || byte > 0x7E) {
    // A control byte or a character breaks the sequence off: the sequence is
    // dropped, and the byte counts on its own.
    ground(byte);
  } else if (parameters_.size() <= kMaxParameterBytes) {
    finish(kind, static_cast<char>(byte));
  }
}

void KeyDecoder::finish(State kind, char final) {
  if (kind == State::kCsi && final == '[' && parameters_.empty()) {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    state_ = State::kLinuxFunction;
    return;
  }
  const auto values = numericParameters(parameters_);
  if (!values) return;
  // A parameter left out or 0 is 1.
  const auto parameter = [&values](std::size_t i) {
    return i < values->size() && (*values)[i] != 0 ? (*values)[i] : 1;
  };
  // CSI carries the modifier second; some terminals put one in SS3 too, as
  // its last parameter.
  const int modifier = parameter(kind == State::kCsi ? 1 : values->size() - 1);
  if (kind == State::kCsi && final == 'Z') {
    if (modifier == 1) emitScan(kShiftTabScan);
  } else if (kind == State::kSs3 && final == 'M') {
    if (modifier == 1) emitCharacter(kEnter);  // keypad Enter
  } else {
    const bool numbered = kind == State::kCsi && final == '~';
    if (auto scan = sequenceScan(numbered ? 0 : final, parameter(0), modifier)) emitScan(*scan);
  }
}

void KeyDecoder::linuxFunction(std::uint8_t byte) {
  if (byte >= 'A' && byte <= 'E') {
    emitScan(*sequenceScan(0, 11 + (byte - 'A'), 1));  // F1 is ESC [ 11 ~
  } else if (byte < 0x40 || byte > 0x7E) {
    ground(byte);
  }
}

}  // namespace dorvane::platform

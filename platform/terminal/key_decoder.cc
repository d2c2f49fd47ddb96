#include "platform/terminal/key_decoder.h"

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>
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

// The keys that come as sequences, and their PC scan codes alone and with
// Shift, Ctrl and Alt (Shift leaves the cursor and editing keys as they are).
enum class NamedKey { kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete };

struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ScanCodes, 10> kEditingScans = {{
    {72, 72, 141, 152},  // up
    {80, 80, 145, 160},  // down
    {75, 75, 115, 155},  // left
    {77, 77, 116, 157},  // right
    {71, 71, 119, 151},  // home
    {79, 79, 117, 159},  // end
    {73, 73, 132, 153},  // page up
    {81, 81, 118, 161},  // page down
    {82, 82, 146, 162},  // insert
    {83, 83, 147, 163},  // delete
}};

constexpr ScanCodes functionScans(int number) {
  if (number <= 10) {
    const auto i = static_cast<std::uint8_t>(number - 1);
    return {static_cast<std::uint8_t>(59 + i), static_cast<std::uint8_t>(84 + i), static_cast<std::uint8_t>(94 + i),
            static_cast<std::uint8_t>(104 + i)};
  }
  return number == 11 ? ScanCodes{133, 135, 137, 139} : ScanCodes{134, 136, 138, 140};
}

// The scan code of a key under the
// xterm modifier parameter: 1 none, 2 Shift, 3 Alt, 5 Ctrl. Other
// combinations have no PC key.
std::optional<std::uint8_t> scanOf(const ScanCodes& scans, int modifier) {
  switch (modifier) {
    case 1:
      return scans.plain;
    case 2:
      return scans.shift;
    case 3:
      return scans.alt;
    case 5:
      return scans.ctrl;
    default:
      return std::nullopt;
  }
}

ScanCodes scansOf(NamedKey key) { return kEditingScans[static_cast<std::size_t>(key)]; }

// Alt with a letter or digit: the scan code of that key.
std::optional<std::uint8_t> altScan(std::uint8_t byte) {
  static constexpr std::string_view kTopRow = "qwertyuiop";    // 16-25
  static constexpr std::string_view kMiddleRow = "asdfghjkl";  // 30-38
  static constexpr std::string_view kBottomRow = "zxcvbnm";    // 44-50
  const char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
  if (auto i = kTopRow.find(c); i != std::string_view::npos) return static_cast<std::uint8_t>(16 + i);
  if (auto i = kMiddleRow.find(c); i != std::string_view::npos) return static_cast<std::uint8_t>(30 + i);
  if (auto i = kBottomRow.find(c); i != std::string_view::npos) return static_cast<std::uint8_t>(44 + i);
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + (c - '1'));
  if (c == '0') return 129;
  if (c == '-') return 130;
  if (c == '=') return 131;
  return std::nullopt;
}

// Numeric parameters separated by ";"; nothing for any other form (private
// markers, intermediates), which no key sends.
std::optional<std::vector<int>> numericParameters(std::string_view text) {
  std::vector<int> values;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    int value = 0;
    if (end > start) {
      const auto [ptr, error] = std::from_chars(text.data() + start, text.data() + end, value);
      if (error != std::errc{} || ptr != text.data() + end) return std::nullopt;
    }
    values.push_back(value);
    if (end == text.size()) return values;
    start = end + 1;
  }
}

std::optional<NamedKey> letterKey(char final) {
  switch (final) {
    case 'A':
      return NamedKey::kUp;
    case 'B':
      return NamedKey::kDown;
    case 'C':
      return NamedKey::kRight;
    case 'D':
      return NamedKey::kLeft;
    case 'H':
      return NamedKey::kHome;
    case 'F':
      return NamedKey::kEnd;
    default:
      return std::nullopt;
  }
}

// Function keys F1-F4 by their letter (SS3 P-S, and CSI P-S with modifiers).
int letterFunction(char final) { return final >= 'P' && final <= 'S' ? final - 'P' + 1 : 0; }

// The key a CSI or SS3 sequence names by its final letter: a cursor or
// editing key, or F1-F4.
std::optional<ScanCodes> letterScans(char final) {
  if (auto key = letterKey(final)) return scansOf(*key);
  if (int function = letterFunction(final); function > 0) return functionScans(function);
  return std::nullopt;
}

}  // namespace

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::int64_t now) {
  expire(now);
  now_ = now;
  for (std::uint8_t byte : bytes) take(byte);
}

void KeyDecoder::expire(std::int64_t now) {
  if (!holding() || now < deadline_) return;
  if (state_ == State::kEscape) emitCharacter(kEscape);
  // A sequence cut off before its final byte is dropped whole.
  state_ = State::kGround;
}

void KeyDecoder::endOfInput() {
  if (state_ == State::kEscape) emitCharacter(kEscape);
  state_ = State::kGround;
}

KeyPress KeyDecoder::takeKey() {
  if (keys_.empty()) throw std::logic_error("takeKey with no key pending");
  const KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::take(std::uint8_t byte) {
  switch (state_) {
    case State::kGround:
      ground(byte);
      break;
    case State::kEscape:
      escape(byte);
      break;
    case State::kCsi:
    case State::kSs3:
      sequence(byte);
      break;
    case State::kLinuxFunction:
      linuxFunction(byte);
      break;
    case State::kUtf8:
      utf8(byte);
      break;
  }
}

void KeyDecoder::ground(std::uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::kEscape;
    deadline_ = now_ + kSequenceWaitMilliseconds;
  } else if (byte == kBreakByte) {
    breakPressed_ = true;
  } else if (byte == 0x7F) {
    emitCharacter(kBackspace);
  } else if (byte == 0x00) {
    emitScan(kCtrlAtScan);
  } else if (byte < 0x80) {
    emitCharacter(byte);
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    // The lead byte of a UTF-8 character: 2, 3 or 4 bytes long. After some
    // leads the next byte has a narrower range, so that no character comes
    // from an overlong form, a surrogate or a code beyond U+10FFFF.
    continuations_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    codePoint_ = static_cast<char32_t>(byte & (byte < 0xE0 ? 0x1F : byte < 0xF0 ? 0x0F : 0x07));
    nextLowest_ = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
    nextHighest_ = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
    state_ = State::kUtf8;
  }
  // Any other byte above 127 cannot start a character: dropped.
}

void KeyDecoder::utf8(std::uint8_t byte) {
  if (byte < nextLowest_ || byte > nextHighest_) {
    // A cut-off or malformed character is dropped; the byte starts
    // something new (a continuation byte is dropped too).
    state_ = State::kGround;
    ground(byte);
    return;
  }
  nextLowest_ = 0x80;
  nextHighest_ = 0xBF;
  codePoint_ = (codePoint_ << 6) | static_cast<char32_t>(byte & 0x3F);
  if (--continuations_ > 0) return;
  state_ = State::kGround;
  if (auto code = cp437FromUnicode(codePoint_)) emitCharacter(*code);
}

void KeyDecoder::escape(std::uint8_t byte) {
  deadline_ = now_ + kSequenceWaitMilliseconds;
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    parameters_.clear();
    overlong_ = false;
  } else if (byte == kEscape) {
    // The first ESC stood alone; the second may start a sequence.
    emitCharacter(kEscape);
  } else if (byte < 0x20 || byte >= 0x7F) {
    // ESC, then a control key or a character: two keys.
    emitCharacter(kEscape);
    state_ = State::kGround;
    ground(byte);
  } else {
    state_ = State::kGround;
    // Alt with a key the PC keyboard gives no code for is dropped.
    if (auto scan = altScan(byte)) emitScan(*scan);
  }
}

void KeyDecoder::sequence(std::uint8_t byte) {
  if (byte >= 0x20 && byte <= 0x3F) {
    // Parameter and intermediate bytes, up to the final byte.
    deadline_ = now_ + kSequenceWaitMilliseconds;
    if (parameters_.size() < kMaxParameterBytes) {
      parameters_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  const State kind = state_;
  state_ = State::kGround;
  if (byte >= 0x40 && byte <= 0x7E) {
    if (overlong_) return;
    if (kind == State::kCsi) {
      finishCsi(static_cast<char>(byte));
    } else {
      finishSs3(static_cast<char>(byte));
    }
    return;
  }
  // A control byte or a character breaks the sequence off: the sequence is
  // dropped, and the byte counts on its own.
  ground(byte);
}

void KeyDecoder::linuxFunction(std::uint8_t byte) {
  state_ = State::kGround;
  if (byte >= 'A' && byte <= 'E') {
    emitScan(functionScans(byte - 'A' + 1).plain);
  } else if (byte < 0x40 || byte > 0x7E) {
    ground(byte);
  }
}

void KeyDecoder::finishCsi(char final) {
  if (final == '[' && parameters_.empty()) {
    // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
    state_ = State::kLinuxFunction;
    deadline_ = now_ + kSequenceWaitMilliseconds;
    return;
  }
  const auto values = numericParameters(parameters_);
  if (!values) return;
  const int first = (*values)[0] == 0 ? 1 : (*values)[0];
  const int modifier = values->size() > 1 && (*values)[1] != 0 ? (*values)[1] : 1;
  std::optional<ScanCodes> scans;
  if (final == '~') {
    switch (first) {
      case 1:
      case 7:
        scans = scansOf(NamedKey::kHome);
        break;
      case 2:
        scans = scansOf(NamedKey::kInsert);
        break;
      case 3:
        scans = scansOf(NamedKey::kDelete);
        break;
      case 4:
      case 8:
        scans = scansOf(NamedKey::kEnd);
        break;
      case 5:
        scans = scansOf(NamedKey::kPageUp);
        break;
      case 6:
        scans = scansOf(NamedKey::kPageDown);
        break;
      case 11:
      case 12:
      case 13:
      case 14:
      case 15:
        scans = functionScans(first - 10);
        break;
      case 17:
      case 18:
      case 19:
      case 20:
      case 21:
        scans = functionScans(first - 11);
        break;
      case 23:
      case 24:
        scans = functionScans(first - 12);
        break;
      default:
        break;
    }
  } else if (final == 'Z') {
    if (modifier == 1) emitScan(kShiftTabScan);
    return;
  } else {
    scans = letterScans(final);
  }
  if (!scans) return;
  if (auto scan = scanOf(*scans, modifier)) emitScan(*scan);
}

void KeyDecoder::finishSs3(char final) {
  // Some terminals put a modifier digit before the final byte.
  const auto values = numericParameters(parameters_);
  if (!values) return;
  const int modifier = values->back() == 0 ? 1 : values->back();
  if (final == 'M') {
    if (modifier == 1) emitCharacter(kEnter);  // keypad Enter
    return;
  }
  const std::optional<ScanCodes> scans = letterScans(final);
  if (!scans) return;
  if (auto scan = scanOf(*scans, modifier)) emitScan(*scan);
}

}  // namespace dorvane::platform

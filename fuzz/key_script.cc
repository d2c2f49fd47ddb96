#include "fuzz/key_script.h"

#include <array>
#include <optional>

#include "fuzz/fuzz_support.h"
#include "platform/cp437/cp437.h"
#include "platform/terminal/key_decoder.h"

namespace dorvane::fuzz {
namespace {

using platform::KeyDecoder;
using platform::KeyPress;

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kRedraw = 0x0C;  // Ctrl+L
constexpr std::size_t kMaxReadBytes = 512;
constexpr std::int64_t kWait = KeyDecoder::kSequenceWaitMilliseconds;

// The input, taken a byte at a time; zeros once it is used up.
class InputBytes {
 public:
  explicit InputBytes(std::span<const std::uint8_t> input) : input_(input) {}
  [[nodiscard]] bool empty() const noexcept { return next_ >= input_.size(); }
  std::uint8_t take() noexcept { return empty() ? 0 : input_[next_++]; }
  // A number below `count`.
  unsigned below(unsigned count) noexcept { return take() % count; }
  // A number of `bytes` bytes, the first one highest.
  std::uint32_t number(int bytes) noexcept {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | take();
    return value;
  }

 private:
  std::span<const std::uint8_t> input_;
  std::size_t next_ = 0;
};

// The control bytes that arrive as keys: all but ESC, the break byte and the
// suspend character; DEL (the Backspace key of most terminals) too.
std::uint8_t controlByte(InputBytes& in) {
  static constexpr std::string_view kControls(
      "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
      "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1d\x1e\x1f\x7f",
      30);
  return static_cast<std::uint8_t>(kControls[in.below(kControls.size())]);
}

KeyPress keyOfControl(std::uint8_t byte) {
  if (byte == 0x00) return KeyPress{0, 3};  // Ctrl+@
  if (byte == 0x7F) return KeyPress{8, 0};  // Backspace
  return KeyPress{byte, 0};
}

// The keys of a PC keyboard as terminals send them, each alone one key:
// cursor and editing keys, function keys, Shift+Tab, keypad Enter, the Linux
// console's F1-F5 and Alt with a letter or digit; Shift, Alt and Ctrl as the
// xterm modifier parameter.
std::string knownKey(InputBytes& in) {
  static constexpr std::string_view kLetters = "ABCDHFPQRS";
  static constexpr std::array<int, 20> kTildeNumbers = {1,  2,  3,  4,  5,  6,  7,  8,  11, 12,
                                                        13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  static constexpr std::array<char, 4> kModifiers = {0, '2', '3', '5'};
  static constexpr std::string_view kAltKeys = "qwertyuiopasdfghjklzxcvbnmQAZ1234567890-=";
  const char modifier = kModifiers[in.below(kModifiers.size())];
  std::string bytes = "\x1b";
  switch (in.below(7)) {
    case 0:  // CSI letter, or CSI 1 ; modifier letter
      bytes += modifier == 0 ? "[" : std::string("[1;") + modifier;
      bytes += kLetters[in.below(kLetters.size())];
      break;
    case 1:  // SS3 letter, with the modifier digit some terminals put there
      bytes += "O";
      if (modifier != 0) bytes += modifier;
      bytes += kLetters[in.below(kLetters.size())];
      break;
    case 2:  // CSI number ~, or CSI number ; modifier ~
      bytes += "[" + std::to_string(kTildeNumbers[in.below(kTildeNumbers.size())]);
      if (modifier != 0) bytes += std::string(";") + modifier;
      bytes += "~";
      break;
    case 3:
      bytes += in.below(2) == 0 ? "[Z" : "OM";
      break;
    case 4:
      bytes += "[[";
      bytes += static_cast<char>('A' + in.below(5));
      break;
    default:
      bytes += kAltKeys[in.below(kAltKeys.size())];
      break;
  }
  return bytes;
}

// Any whole sequence of the forms terminals send: CSI or SS3 with parameter
// and intermediate bytes (mostly digits and ";", sometimes more than any
// key sends) and a final byte, the Linux console's form, or ESC with a
// character.
std::string anySequence(InputBytes& in) {
  static constexpr std::string_view kParameterBytes = "0123456789;;;?:<=> !\"#$%&'()*+,-./";
  std::string bytes = "\x1b";
  const unsigned form = in.below(5);
  if (form == 4) {
    bytes += static_cast<char>(0x20 + in.below(0x5F));  // ESC with a character: Alt
    if (bytes[1] != '[' && bytes[1] != 'O') return bytes;
  } else {
    bytes += form == 3 ? 'O' : '[';
  }
  const unsigned length = in.below(8) == 0 ? in.below(24) : in.below(6);
  for (unsigned i = 0; i < length; ++i) {
    const std::uint8_t pick = in.take();
    bytes += pick < 0xC0 ? "0123456789;"[pick % 11] : kParameterBytes[pick % kParameterBytes.size()];
  }
  bytes += static_cast<char>(0x40 + in.below(0x3F));
  // ESC [ [ begins the Linux console's form, which takes one more byte.
  if (bytes == "\x1b[[") bytes += static_cast<char>(0x40 + in.below(0x3F));
  return bytes;
}

// The UTF-8 form of `codePoint`, in `length` bytes (more than it needs for
// an overlong form).
std::string utf8Of(char32_t codePoint, int length) {
  if (length == 1) return std::string(1, static_cast<char>(codePoint));
  std::string bytes(static_cast<std::size_t>(length), '\0');
  for (int i = length - 1; i > 0; --i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<char>(0x80 | (codePoint & 0x3F));
    codePoint >>= 6;
  }
  const unsigned leadMark = (0xFF00u >> length) & 0xFFu;
  bytes[0] = static_cast<char>(leadMark | codePoint);
  return bytes;
}

int utf8Length(char32_t codePoint) {
  return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// A character beyond ASCII: often one of code page 437, else any.
char32_t characterBeyondAscii(InputBytes& in) {
  if (in.below(2) == 0) return platform::unicodeFromCp437(static_cast<std::uint8_t>(0x80 + in.below(0x80)));
  char32_t codePoint = 0x80 + in.number(3) % (0x110000 - 0x80);
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) codePoint -= 0x800;
  return codePoint;
}

// Bytes that are no UTF-8 character: an overlong form (of a character that
// the screen could show, of a control byte or of the break byte; a
// character that needs four bytes gets the lead byte of five), a surrogate,
// a code beyond U+10FFFF, or a lead byte above F4 with continuations.
std::string malformedUtf8(InputBytes& in) {
  switch (in.below(4)) {
    case 0: {
      const char32_t codePoint = in.below(2) == 0 ? characterBeyondAscii(in) : in.below(0x80);
      const int length = utf8Length(codePoint);
      if (length == 4) return utf8Of(codePoint, 4).replace(0, 1, 1, '\xF8');
      return utf8Of(codePoint, length + 1 + static_cast<int>(in.below(static_cast<unsigned>(4 - length))));
    }
    case 1:
      return utf8Of(0xD800 + in.number(2) % 0x800, 3);
    case 2:
      return utf8Of(0x110000 + in.number(2), 4);
    default: {
      std::string bytes(1, static_cast<char>(0xF5 + in.below(0x0B)));
      for (unsigned i = 0, n = in.below(4); i < n; ++i) bytes += static_cast<char>(0x80 + in.below(0x40));
      return bytes;
    }
  }
}

class ScriptBuilder {
 public:
  void pause(std::int64_t milliseconds) {
    pendingPause_ = std::max(pendingPause_, milliseconds);
    if (after_ == After::kCutSequence) after_ = After::kWhole;
  }

  enum class After { kWhole, kCutSequence, kCutCharacter };

  // Adds a piece, cut into reads by `splits` (bit i: a new read after byte
  // i; bit 7: a new read before the piece), each `step` milliseconds after
  // the one before; `after` tells what the piece leaves open.
  void add(KeyPiece piece, After after, std::uint8_t splits, std::int64_t step) {
    const auto first = static_cast<std::uint8_t>(piece.bytes.front());
    // A stray continuation byte would finish a cut-off character: not sent.
    if (after_ == After::kCutCharacter && first >= 0x80 && first <= 0xBF) return;
    // A character would go on with, or finish, a cut-off sequence.
    if (after_ == After::kCutSequence && first >= 0x20 && first <= 0x7E) pause(kWait);
    if (pendingPause_ > 0) {
      newRead(pendingPause_);
      pendingPause_ = 0;
    } else if ((splits & 0x80) != 0 || script_.reads.empty()) {
      newRead(step);
    }
    for (std::size_t i = 0; i < piece.bytes.size(); ++i) {
      if (i > 0 && i < 7 && (splits & (1u << (i - 1))) != 0) newRead(step);
      if (script_.reads.back().bytes.size() >= kMaxReadBytes) newRead(step);
      script_.reads.back().bytes += piece.bytes[i];
      const auto byte = static_cast<std::uint8_t>(piece.bytes[i]);
      if (byte == KeyDecoder::kBreakByte) script_.breakPressed = true;
      if (byte == kRedraw) script_.redraw = true;
    }
    script_.pieces.push_back(std::move(piece));
    after_ = after;
  }

  KeyScript finish() {
    script_.end = (script_.reads.empty() ? 0 : script_.reads.back().at) + kWait + pendingPause_;
    return std::move(script_);
  }

 private:
  void newRead(std::int64_t step) {
    const std::int64_t at = script_.reads.empty() ? 0 : script_.reads.back().at + step;
    script_.reads.push_back({{}, at});
  }

  KeyScript script_;
  After after_ = After::kWhole;
  std::int64_t pendingPause_ = 0;
};

}  // namespace

KeyScript keyScriptOf(std::span<const std::uint8_t> input) {
  InputBytes in(input);
  ScriptBuilder builder;
  while (!in.empty()) {
    const unsigned kind = in.below(16);
    const std::uint8_t splits = in.take();
    // Within the wait: no sequence is settled between two reads.
    const std::int64_t step = in.below(static_cast<unsigned>(kWait));
    KeyPiece piece;
    using After = ScriptBuilder::After;
    After after = After::kWhole;
    switch (kind) {
      case 0:
      case 1:
      case 2: {
        const auto byte = static_cast<std::uint8_t>(0x20 + in.below(0x5F));
        piece.bytes.assign(1, static_cast<char>(byte));
        piece.keys = {KeyPress{byte, 0}};
        break;
      }
      case 3: {
        const std::uint8_t byte = controlByte(in);
        piece.bytes.assign(1, static_cast<char>(byte));
        piece.keys = {keyOfControl(byte)};
        break;
      }
      case 4:
        piece.bytes.assign(1, static_cast<char>(KeyDecoder::kBreakByte));
        break;
      case 5:
        piece.bytes.assign(1, static_cast<char>(kRedraw));
        piece.keys = {KeyPress{kRedraw, 0}};
        break;
      case 6:
        piece.bytes = knownKey(in);
        piece.expect = KeyPiece::Expect::kOneKey;
        break;
      case 7:
        piece.bytes = anySequence(in);
        piece.expect = KeyPiece::Expect::kAtMostOne;
        break;
      case 8:
      case 9: {
        // A sequence cut off before its final byte: dropped whole, but for
        // a lone ESC, which is the ESC key.
        const std::string whole = kind == 8 ? knownKey(in) : anySequence(in);
        piece.bytes = whole.substr(0, 1 + in.below(static_cast<unsigned>(whole.size() - 1)));
        if (piece.bytes.size() == 1) piece.keys = {KeyPress{kEscape, 0}};
        after = After::kCutSequence;
        break;
      }
      case 10: {
        const char32_t codePoint = characterBeyondAscii(in);
        piece.bytes = utf8Of(codePoint, utf8Length(codePoint));
        if (const auto code = platform::cp437FromUnicode(codePoint)) piece.keys = {KeyPress{*code, 0}};
        break;
      }
      case 11: {
        const char32_t codePoint = characterBeyondAscii(in);
        const std::string whole = utf8Of(codePoint, utf8Length(codePoint));
        piece.bytes = whole.substr(0, 1 + in.below(static_cast<unsigned>(whole.size() - 1)));
        after = After::kCutCharacter;
        break;
      }
      case 12:
        piece.bytes = malformedUtf8(in);
        after = After::kCutCharacter;  // whatever a decoder makes of it, no continuation byte may join it
        break;
      case 13: {
        // A byte that starts no character: a continuation, C0, C1, or F5-FF.
        const unsigned pick = in.below(0x40 + 2 + 0x0B);
        piece.bytes.assign(1, static_cast<char>(pick < 0x42 ? 0x80 + pick : 0xF5 + (pick - 0x42)));
        break;
      }
      default:
        builder.pause(kWait + in.take());
        continue;
    }
    builder.add(std::move(piece), after, splits, step);
  }
  return builder.finish();
}

std::string KeyScript::describe() const {
  std::string out = "pieces:";
  for (const KeyPiece& piece : pieces) out += " [" + printable(piece.bytes) + "]";
  out += "\nreads:";
  for (const Read& read : reads) out += " " + std::to_string(read.at) + "ms[" + printable(read.bytes) + "]";
  return out;
}

}  // namespace dorvane::fuzz

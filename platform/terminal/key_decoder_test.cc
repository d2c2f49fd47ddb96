#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::platform {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in KeyPress's own
// namespace, outside the unnamed one. int{} makes the stream print numbers instead of raw
// characters.
void PrintTo(const KeyPress& key, std::ostream* os) {
  *os << "{" << int{key.character} << "," << int{key.scanCode} << "}";
}

namespace {

constexpr KeyPress ch(int c) { return KeyPress{static_cast<std::uint8_t>(c), 0}; }
constexpr KeyPress scan(int s) { return KeyPress{0, static_cast<std::uint8_t>(s)}; }

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<KeyPress> drain(KeyDecoder& decoder) {
  std::vector<KeyPress> keys;
  while (decoder.hasKey()) keys.push_back(decoder.takeKey());
  return keys;
}

std::string visible(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Where char is signed, 0xC3 would print as -61 without this cast; with it the output is
    // <195>.
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      out += c;
    } else {
      out += "<" + std::to_string(code) + ">";
    }
  }
  return out;
}

struct Case {
  std::string_view bytes;
  std::vector<KeyPress> keys;
  bool breakKey = false;
};

// Each input arrives in one read; the wait after ESC has passed when the
// keys are taken.
TEST(KeyDecoderTest, DecodesWholeReads) {
  const Case kCases[] = {
      {"aY", {ch('a'), ch('Y')}},
      {"\r", {ch(13)}},
      {"\x03", {ch(3)}},  // Ctrl+C is an ordinary key
      {"\x7f", {ch(8)}},
      {std::string_view("\0", 1), {scan(3)}},
      {"\x1b", {ch(27)}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {scan(72), scan(80), scan(77), scan(75)}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {scan(71), scan(79), scan(71), scan(79)}},
      {"\x1bOA\x1bOD", {scan(72), scan(75)}},
      {"\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~", {scan(71), scan(82), scan(83), scan(79), scan(73), scan(81)}},
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {scan(59), scan(60), scan(61), scan(62)}},
      {"\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {scan(63), scan(64), scan(68), scan(133), scan(134)}},
      // The Linux console's F1-F5; other letters there are dropped, other
      // bytes count on their own.
      {"\x1b[[A\x1b[[E\x1b[[Fx\x1b[[1", {scan(59), scan(63), ch('x'), ch('1')}},
      {"\x1b[1;5A\x1b[1;3D\x1b[1;2P\x1b[24;5~", {scan(141), scan(155), scan(84), scan(138)}},
      {"\x1b[Z", {scan(15)}},
      // Left-out parameters are 1; CSI takes its modifier second, SS3 last.
      {"\x1b[~\x1b[;5~\x1b[1;5;2A\x1bO5A\x1bO2;5A\x1bO2P",
       {scan(71), scan(119), scan(141), scan(141), scan(141), scan(84)}},
      {"\x1b[7~\x1b[8~\x1b[16~\x1b[22~x", {scan(71), scan(79), ch('x')}},
      // Keypad Enter comes only as SS3 M, Shift+Tab only as CSI Z, and
      // neither with a modifier.
      {"\x1bOM\x1bO2M\x1b[M\x1bOZ\x1b[1;2Z\x1bO~\x1bO3~x", {ch(13), ch('x')}},
      // Sixteen parameter bytes are the most a key sends.
      {"\x1b[0000000000000003~\x1b[00000000000000003~z", {scan(83), ch('z')}},
      {"\x1b"
       "a"
       "\x1b"
       "A"
       "\x1bq\x1bm\x1b"
       "1"
       "\x1b"
       "0",
       {scan(30), scan(30), scan(16), scan(50), scan(120), scan(129)}},
      {"\x1b\x1b[A", {ch(27), scan(72)}},
      {"\x1b\r", {ch(27), ch(13)}},
      // Unknown sequences go whole; the key behind them survives.
      {"\x1b[99~x", {ch('x')}},
      {"\x1b[?1;2cx", {ch('x')}},
      {"\x1b[200~hi\x1b[201~", {ch('h'), ch('i')}},
      {"\x1b[1;9Ax", {ch('x')}},
      {"\x1b[Ix\x1bOzy", {ch('x'), ch('y')}},
      {"\x1b[11111111111111111111111111111111~z", {ch('z')}},
      {"\x1b!z", {ch('z')}},
      // A sequence broken off by a control byte or a new ESC.
      {"\x1b[1;\x03", {ch(3)}},
      {"\x1b[1\x1b[Bz", {scan(80), ch('z')}},
      // UTF-8 letters of code page 437 by their code; others dropped.
      {"\xc3\xa9\xc3\x87\xe2\x96\x91\xc3\x9f", {ch(0x82), ch(0x80), ch(0xB0), ch(0xE1)}},
      {"\xe2\x82\xac\xe2\x98\xba!", {ch('!')}},
      {"\xc3x\xffy", {ch('x'), ch('y')}},
      // Malformed UTF-8 gives no character, not even one the screen has:
      // overlong forms of é (0x82), a surrogate, a code beyond U+10FFFF.
      // The bytes behind them survive, a new lead byte included.
      {"\xe0\x83\xa9x\xf0\x80\x83\xa9y\xc1\xa9z", {ch('x'), ch('y'), ch('z')}},
      {"\xed\xa0\x80\xf4\x90\x80\x80!", {ch('!')}},
      {"\xe0\xc3\xa9\xf0\xe2\x96\x91", {ch(0x82), ch(0xB0)}},
      // Ctrl+\ is the break key: it sets the flag and is never queued.
      {"\x1c", {}, true},
      {"a\x1c"
       "b",
       {ch('a'), ch('b')},
       true},
      {"\x1b[1\x1c", {}, true},
  };
  for (const Case& c : kCases) {
    KeyDecoder decoder;
    decoder.feed(bytesOf(c.bytes), 0);
    decoder.expire(1000);
    EXPECT_EQ(drain(decoder), c.keys) << visible(c.bytes);
    EXPECT_EQ(decoder.breakPressed(), c.breakKey) << visible(c.bytes);
    EXPECT_FALSE(decoder.holding()) << visible(c.bytes);
  }
}

// The deadline itself counts as passed: read at 100, the ESC is still held at 129 and becomes a
// key at 130.
TEST(KeyDecoderTest, LoneEscapeWaitsThenBecomesTheKey) {
  KeyDecoder decoder;
  decoder.feed(bytesOf("\x1b"), 100);
  EXPECT_TRUE(decoder.holding());
  EXPECT_EQ(decoder.deadline(), 100 + KeyDecoder::kSequenceWaitMilliseconds);
  decoder.expire(decoder.deadline() - 1);
  EXPECT_FALSE(decoder.hasKey());
  decoder.expire(decoder.deadline());
  EXPECT_EQ(drain(decoder), std::vector{ch(27)});
}

// The deadline moves from 30 to 40 to 65 as the reads at 0, 10 and 35 come in, so the read at 60
// still completes ESC [ 1;5 C. Without renewal the read at 35 would already be too late.
TEST(KeyDecoderTest, SequenceSplitOverReadsWithinTheWait) {
  KeyDecoder decoder;
  decoder.feed(bytesOf("\x1b"), 0);
  decoder.feed(bytesOf("[1"), 10);
  decoder.feed(bytesOf(";5"), 35);  // each byte renews the wait
  EXPECT_FALSE(decoder.hasKey());
  decoder.feed(bytesOf("Cz"), 60);
  EXPECT_EQ(drain(decoder), (std::vector{scan(116), ch('z')}));
}

// No expire() comes between the reads: feed() itself must settle the old ESC before it looks at
// the new byte, or the two would be decoded together as an Alt key.
TEST(KeyDecoderTest, KeyReadAfterTheWaitIsNotTakenForAlt) {
  KeyDecoder decoder;
  decoder.feed(bytesOf("\x1b"), 0);
  decoder.feed(bytesOf("x"), 500);
  EXPECT_EQ(drain(decoder), (std::vector{ch(27), ch('x')}));
}

// Unlike a lone ESC, a started sequence leaves no key behind, neither ESC nor its parameter
// characters.
TEST(KeyDecoderTest, UnfinishedSequenceIsDroppedAfterTheWait) {
  KeyDecoder decoder;
  decoder.feed(bytesOf("\x1b[1;"), 0);
  decoder.feed(bytesOf("x"), 200);
  EXPECT_EQ(drain(decoder), std::vector{ch('x')});
}

TEST(KeyDecoderTest, EndOfInputSettlesAHeldEscape) {
  KeyDecoder decoder;
  decoder.feed(bytesOf("q\x1b"), 0);
  decoder.endOfInput();
  EXPECT_EQ(drain(decoder), (std::vector{ch('q'), ch(27)}));
  EXPECT_FALSE(decoder.holding());
}

TEST(KeyDecoderTest, BreakStaysUntilCleared) {
  KeyDecoder decoder;
  decoder.feed(bytesOf("\x1c"), 0);
  decoder.feed(bytesOf("n"), 1);
  EXPECT_TRUE(decoder.breakPressed());
  decoder.clearBreak();
  EXPECT_FALSE(decoder.breakPressed());
  EXPECT_EQ(drain(decoder), std::vector{ch('n')});
  // An empty queue makes takeKey() throw, so callers ask hasKey() first, as drain() does.
  EXPECT_THROW(decoder.takeKey(), std::logic_error);
}

}  // namespace
}  // namespace dorvane::platform

// Fuzz target: the keys. Each input is taken twice: as raw bytes from a
// terminal, and as a script of what a terminal sends (key_script.h), which
// goes through the key decoder and through the terminal keyboard on a
// pseudo-terminal in raw mode.
//
// Checked for the raw bytes: however the bytes are cut into reads within the
// wait after ESC, and whether the input ends or the wait passes, the same
// keys and break come, no more keys than bytes, and nothing stays held.
// Checked for the script, at both levels and however its reads are cut:
// every plain byte that is no part of a sequence arrives as exactly one key
// (Ctrl+L as the key too, and a redraw), the break byte as the break and no
// key, a key that a terminal sends as its one key, an unknown or cut-off
// sequence and malformed UTF-8 as nothing, and whatever follows them as if
// they had not been there.
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/key_script.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_session.h"

namespace dorvane::fuzz {
namespace {

using platform::KeyDecoder;
using platform::KeyPress;

constexpr std::int64_t kWait = KeyDecoder::kSequenceWaitMilliseconds;

struct Keys {
  std::vector<KeyPress> keys;
  bool breakPressed = false;
  friend bool operator==(const Keys&, const Keys&) = default;
};

std::string describe(const Keys& keys) {
  std::string out;
  for (const KeyPress key : keys.keys) {
    out += " {" + std::to_string(key.character) + "," + std::to_string(key.scanCode) + "}";
  }
  if (keys.breakPressed) out += " +break";
  return out.empty() ? " (none)" : out;
}

Keys drain(KeyDecoder& decoder) {
  Keys out;
  while (decoder.hasKey()) out.keys.push_back(decoder.takeKey());
  out.breakPressed = decoder.breakPressed();
  return out;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The raw bytes in one read, one byte per read, and in reads of three bytes
// each within the wait of the one before, settled by the wait or by the end
// of the input.
void checkRawBytes(std::span<const std::uint8_t> input) {
  const std::string detail = "input: " + printable({reinterpret_cast<const char*>(input.data()), input.size()});
  KeyDecoder whole;
  whole.feed(input, 0);
  whole.expire(kWait);
  require(!whole.holding(), "a sequence is still held once its wait has passed", detail);
  const Keys expected = drain(whole);
  require(expected.keys.size() <= input.size(), "more keys than bytes", detail + "\nkeys:" + describe(expected));

  KeyDecoder byByte;
  for (const std::uint8_t byte : input) byByte.feed({&byte, 1}, 0);
  byByte.expire(kWait);
  require(drain(byByte) == expected, "one byte per read gives other keys", detail);

  KeyDecoder inThrees;
  std::int64_t now = 0;
  for (std::size_t i = 0; i < input.size(); i += 3, now += kWait - 1) {
    inThrees.feed(input.subspan(i, std::min<std::size_t>(3, input.size() - i)), now);
    inThrees.expire(now);
  }
  inThrees.endOfInput();
  require(!inThrees.holding(), "a sequence is still held once the input has ended", detail);
  require(drain(inThrees) == expected, "reads within the wait, ended by the input's end, give other keys", detail);
}

// What the script must give: each piece's keys, the whole sequences' as
// they decode alone.
Keys expectedOf(const KeyScript& script) {
  Keys expected;
  expected.breakPressed = script.breakPressed;
  for (const KeyPiece& piece : script.pieces) {
    if (piece.expect == KeyPiece::Expect::kKeys) {
      expected.keys.insert(expected.keys.end(), piece.keys.begin(), piece.keys.end());
      continue;
    }
    KeyDecoder alone;
    alone.feed(bytesOf(piece.bytes), 0);
    const std::string detail = "sequence: " + printable(piece.bytes);
    require(!alone.holding(), "a whole sequence leaves the decoder waiting for more", detail);
    const Keys keys = drain(alone);
    require(!keys.breakPressed, "a sequence gives the break", detail);
    if (piece.expect == KeyPiece::Expect::kOneKey) {
      require(keys.keys.size() == 1, "a key a terminal sends is not one key", detail + "\nkeys:" + describe(keys));
    } else {
      require(keys.keys.size() <= 1, "a sequence gives more than one key", detail + "\nkeys:" + describe(keys));
    }
    expected.keys.insert(expected.keys.end(), keys.keys.begin(), keys.keys.end());
  }
  return expected;
}

void requireKeys(const Keys& got, const Keys& expected, std::string_view what, const KeyScript& script) {
  if (got == expected) return;
  fail(what, script.describe() + "\nexpected:" + describe(expected) + "\ngot:     " + describe(got));
}

// The script's reads into the decoder as they come, and again one byte per
// read at the same times, each followed by the check for a passed wait that
// the keyboard makes.
void checkDecoder(const KeyScript& script, const Keys& expected) {
  KeyDecoder asRead;
  KeyDecoder byByte;
  for (const KeyScript::Read& read : script.reads) {
    asRead.feed(bytesOf(read.bytes), read.at);
    asRead.expire(read.at);
    for (const char byte : read.bytes) {
      byByte.feed(bytesOf({&byte, 1}), read.at);
      byByte.expire(read.at);
    }
  }
  asRead.expire(script.end);
  byByte.expire(script.end);
  requireKeys(drain(asRead), expected, "the decoder's keys differ from the pieces' keys", script);
  requireKeys(drain(byByte), expected, "the decoder's keys, one byte per read, differ from the pieces' keys", script);
}

// A pseudo-terminal for the whole process: the master side plays the
// operator's terminal, the keyboard reads the slave side.
struct PtyPair {
  int master = -1;
  int slave = -1;
  PtyPair() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    require(::openpty(&master, &slave, nullptr, nullptr, &size) == 0, "cannot open a pseudo-terminal");
  }
};

int waitingOn(int fd) {
  int count = 0;
  require(::ioctl(fd, FIONREAD, &count) == 0, "cannot count the terminal's input");
  return count;
}

// Waits until `holds()`, for at most ten seconds: a busy machine may be slow.
template <typename Condition>
void await(Condition holds, std::string_view what, const KeyScript& script) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > giveUp) fail(what, script.describe());
    ::usleep(100);
  }
}

// The script typed on the terminal, each read written at once and taken in
// whole by the keyboard at its time, which the keyboard's clock shows; the
// keys and the break taken as the console takes them.
void checkKeyboard(const KeyScript& script, const Keys& expected) {
  static PtyPair pty;
  std::int64_t now = 0;
  platform::TerminalSession session(pty.slave, false);
  platform::TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session, [&now] { return now; });
  Keys got;
  const auto look = [&] {
    if (keyboard.mayHaveKeyOrBreak() && keyboard.breakRequested()) {
      got.breakPressed = true;
      keyboard.clearBreak();
    }
    while (keyboard.mayHaveKeyOrBreak() && keyboard.keyPending()) got.keys.push_back(keyboard.takeKey());
  };
  look();
  (void)session.takeRedraw();
  for (const KeyScript::Read& read : script.reads) {
    now = read.at;
    if (!read.bytes.empty()) {
      require(::write(pty.master, read.bytes.data(), read.bytes.size()) == static_cast<ssize_t>(read.bytes.size()),
              "cannot type on the pseudo-terminal", script.describe());
      // Raw mode passes every byte on as it is: all of them arrive.
      await([&] { return waitingOn(pty.slave) == static_cast<int>(read.bytes.size()); },
            "the terminal did not pass the bytes on as they are", script);
    }
    look();
    await(
        [&] {
          look();
          return waitingOn(pty.slave) == 0;
        },
        "the keyboard did not read what arrived", script);
  }
  now = script.end;
  look();
  requireKeys(got, expected, "the terminal keyboard's keys differ from the pieces' keys", script);
  require(session.takeRedraw() == script.redraw, "Ctrl+L and the redraw disagree", script.describe());
}

}  // namespace
}  // namespace dorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dorvane::fuzz;
  const std::span<const std::uint8_t> input(data, size);
  checkRawBytes(input);
  const KeyScript script = keyScriptOf(input);
  const Keys expected = expectedOf(script);
  checkDecoder(script, expected);
  checkKeyboard(script, expected);
  return 0;
}

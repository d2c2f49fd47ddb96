// A fuzz input read as what an operator's terminal sends: a script of pieces
// (plain bytes, whole and cut escape sequences, UTF-8 characters, malformed
// UTF-8 and stray high bytes, the break byte, Ctrl+L, pauses), each with what
// it must give on its own, cut into reads at the times they arrive.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace dorvane::fuzz {

struct KeyPiece {
  enum class Expect {
    kKeys,       // exactly `keys`
    kOneKey,     // a key that a terminal sends: one key, as decoded alone
    kAtMostOne,  // any whole sequence: one key or none, as decoded alone
  };
  std::string bytes;
  Expect expect = Expect::kKeys;
  std::vector<platform::KeyPress> keys;
};

struct KeyScript {
  // Bytes that arrive together, at `at` milliseconds.
  struct Read {
    std::string bytes;
    std::int64_t at = 0;
  };

  // In the order sent. Whatever comes after a cut sequence breaks it off:
  // a control byte, a new ESC or a high byte, or else a pause.
  std::vector<KeyPiece> pieces;
  std::vector<Read> reads;  // the pieces' bytes, in order, at most 512 per read
  // When the last byte's wait has passed: every held sequence is settled.
  std::int64_t end = 0;
  bool breakPressed = false;  // the break byte was sent
  bool redraw = false;        // Ctrl+L was sent

  // The pieces, readably, for a failure message.
  [[nodiscard]] std::string describe() const;
};

// The script that `input` describes; any input is a valid script. The
// suspend character (Ctrl+Z) is never sent: a terminal stops the job on it
// instead of passing it on.
[[nodiscard]] KeyScript keyScriptOf(std::span<const std::uint8_t> input);

}  // namespace dorvane::fuzz

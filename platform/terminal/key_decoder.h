// Turns the bytes a terminal sends for keys into PC key presses: characters
// as they are, escape sequences of cursor, editing and function keys as the
// two-byte keys (0 and the scan code), Ctrl+\ as the break key.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/keyboard.h"

namespace dorvane::platform {

class KeyDecoder {
 public:
  // How long the rest of a sequence may take after its last byte; an ESC
  // with nothing behind it for this long is the ESC key.
  static constexpr std::int64_t kSequenceWaitMilliseconds = 30;
  // The byte that Ctrl+\ sends; it stands for Ctrl+Break.
  static constexpr std::uint8_t kBreakByte = 0x1C;

  // Decodes bytes that were read at `now` (milliseconds). A sequence held
  // from an earlier read whose wait has passed is settled first.
  void feed(std::span<const std::uint8_t> bytes, std::int64_t now);
  // Settles a held sequence whose wait has passed by `now`, as at the end
  // of the input.
  void expire(std::int64_t now);
  // No byte will ever come again: a held ESC is the ESC key.
  void endOfInput();

  // True while the start of a sequence waits for the rest; deadline() is
  // when the wait ends.
  [[nodiscard]] bool holding() const noexcept { return state_ != State::kGround && state_ != State::kUtf8; }
  [[nodiscard]] std::int64_t deadline() const noexcept { return deadline_; }

  [[nodiscard]] bool hasKey() const noexcept { return !keys_.empty(); }
  KeyPress takeKey() { return keys_.take(); }
  void dropKeys() noexcept { keys_.clear(); }

  [[nodiscard]] bool breakPressed() const noexcept { return breakPressed_; }
  void clearBreak() noexcept { breakPressed_ = false; }

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kUtf8 };

  void take(std::uint8_t byte);
  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void sequence(State kind, std::uint8_t byte);
  void linuxFunction(std::uint8_t byte);
  void utf8(std::uint8_t byte);
  void finish(State kind, char final);
  void emitScan(std::uint8_t scanCode) { keys_.push(KeyPress{0, scanCode}); }
  void emitCharacter(std::uint8_t code) { keys_.push(KeyPress{code, 0}); }

  State state_ = State::kGround;
  std::int64_t deadline_ = 0;
  std::string parameters_;  // of the sequence being read
  char32_t codePoint_ = 0;  // of the UTF-8 character being read
  int continuations_ = 0;
  char32_t leastCodePoint_ = 0;  // that needs as many bytes as it has
  KeyQueue keys_;
  bool breakPressed_ = false;
};

}  // namespace dorvane::platform

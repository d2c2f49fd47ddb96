// What a terminal can do and the sequences that do it, from its terminfo
// entry: cursor addressing, colours, autowrap, cursor visibility. Only the
// sequences are taken; every cell is still drawn by the display.
#pragma once

#include <optional>
#include <string>

namespace dorvane::platform {

struct TerminalCapabilities {
  // Each sequence is empty where the terminal lacks it. These take
  // parameters, in terminfo's notation.
  std::string cursorAddress;  // to row, column counted from 0
  std::string setForeground;  // ANSI colour number
  std::string setBackground;
  // Plain sequences.
  std::string hideCursor;
  std::string showCursor;
  std::string autowrapOff;
  std::string autowrapOn;
  std::string resetAttributes;  // normal text: no colour, bold, blink or reverse
  std::string clearScreen;
  std::string clearToEnd;  // from the cursor to the end of the screen
  std::string bold;
  std::string blink;
  std::string reverse;
  // Inserting one character at the cursor: the one-character form, or the
  // insert mode's start and end.
  std::string insertCharacter;
  std::string insertModeOn;
  std::string insertModeOff;
  // Colours the terminal shows; 0 when no colour sequence is to be sent.
  int colours = 0;
  // The cursor wraps after the last column, and no way to stop it is known:
  // the bottom right cell is then written one column to the left and pushed
  // into place by inserting its neighbour, so the screen never scrolls; or,
  // with no way to insert, never written.
  bool wrapsUnstoppably = false;

  // True when a character can be inserted at the cursor.
  [[nodiscard]] bool canInsert() const noexcept {
    return !insertCharacter.empty() || (!insertModeOn.empty() && !insertModeOff.empty());
  }

  // The sequence that puts the cursor at `row`, `column` (counted from 1).
  [[nodiscard]] std::string moveTo(int row, int column) const;
  // Normal text, then what shows the PC attribute (bits 0-3 foreground,
  // 4-6 background, 7 blinking): colours where there are any; without
  // them, reverse video for a cell on a coloured background.
  [[nodiscard]] std::string attributes(int attribute) const;

  // The ANSI terminal of 16 colours: for tests and as a reference.
  [[nodiscard]] static TerminalCapabilities ansi();
};

// The entry of terminal type `term`, or nothing when the type is unknown or
// its terminal cannot address the cursor. With `noColour`, no colour
// sequence is used (the reverse video of a coloured background stays).
[[nodiscard]] std::optional<TerminalCapabilities> loadCapabilities(const char* term, bool noColour);

// loadCapabilities for TERM, with NO_COLOR set to anything but empty
// meaning no colours.
[[nodiscard]] std::optional<TerminalCapabilities> capabilitiesFromEnvironment();

}  // namespace dorvane::platform

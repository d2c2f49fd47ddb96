// The console: a text screen of ROWS x 80 cells with a cursor and a current
// colour, and the keyboard. No byte written is a control code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/screen_grid.h"

namespace dorvane::console {

class Console {
 public:
  // `endRun` ends the run when the break key is acted upon; it does not
  // return (it throws RunEnded).
  Console(platform::Display& display, platform::Keyboard& keyboard, std::function<void()> endRun);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void clearScreen();
  void setColours(int foreground, int background);
  void writeText(std::string_view text);
  void writeNumber(float value);         // 7 significant digits
  void writeNumber(std::int64_t value);  // 15 significant digits
  void newLine();
  void moveCursor(int row, int column);
  [[nodiscard]] int cursorRow() const;
  void returnToLineStart();
  [[nodiscard]] std::string blanks(int count) const;
  // "" when no key is pending; one byte for a key with a character code;
  // 0 and the scan code for one without.
  [[nodiscard]] std::string pollKey();
  void drawBanner(std::string_view versionText);

  // For callers that wait for a key: true when no key can ever come again.
  [[nodiscard]] bool keyInputEnded();
  // Shows the screen exactly and sleeps until a key may have arrived (or a
  // short while has passed), so that a waiting loop keeps no processor busy.
  void waitForKey();
  // The run ends: the display shows the grid exactly and hands the host back.
  void finish() noexcept;

  [[nodiscard]] int rows() const;
  // 0 is the pending-wrap mark (bottom row only).
  [[nodiscard]] int cursorColumn() const;
  [[nodiscard]] std::uint8_t attribute() const;
  [[nodiscard]] const platform::ScreenGrid& grid() const;

 private:
  // Private layout is the console's own choice.
};

// Same length; a-z and seven code page 437 letters upper-cased.
[[nodiscard]] std::string upperCase(std::string_view text);

// The console number format: sign position, digits, one blank.
[[nodiscard]] std::string formatNumber(float value);         // 7 digits
[[nodiscard]] std::string formatNumber(std::int64_t value);  // 15 digits

}  // namespace dorvane::console

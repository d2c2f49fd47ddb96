// The console: a text screen of ROWS x 80 cells with a cursor and a current
// colour, and the keyboard. No byte written is a control code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/cursor_place.h"
#include "console/key.h"
#include "console/progress_row.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/screen_grid.h"

namespace dorvane::console {

// The longest text blanks() gives.
inline constexpr int kMaxTextLength = 32750;

// The palette's colours that the banner, the text after it and the error
// trap's report use.
inline constexpr int kBlack = 0;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kWhite = 15;

class Console {
 public:
  // `endRun` ends the run when the break key is acted upon; it does not
  // return (it throws RunEnded). The screen has display.rows() rows; the
  // cursor starts at row 1, column 1 in light grey on black.
  Console(platform::Display& display, platform::Keyboard& keyboard, std::function<void()> endRun);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Every cell a blank in the current attribute; cursor to row 1, column 1.
  void clearScreen();
  // Foreground 0-31 (16-31: 0-15 blinking), background 0-15 (8-15 act as
  // 0-7); raises RunError 5 outside these ranges.
  void setColours(int foreground, int background);
  // Writes at the cursor under the fit, wrap and scroll rules. Acts on the
  // break key first.
  void writeText(std::string_view text);
  void writeNumber(float value);         // 7 significant digits
  void writeNumber(std::int64_t value);  // 15 significant digits
  // Column 1 of the next row; scrolls at the bottom.
  void newLine();
  // Raises RunError 5 (cursor unchanged) outside the screen. Cancels a
  // pending wrap.
  void moveCursor(int row, int column);
  [[nodiscard]] int cursorRow() const;
  // moveCursor(cursorRow(), 1), which is always inside the screen.
  void returnToLineStart() noexcept { cursor_.column = 1; }
  // `count` blanks; RunError 5 below 0, 15 above kMaxTextLength.
  [[nodiscard]] std::string blanks(int count) const;
  // A record's progress row, as a source pass writes it from column 1:
  // writeText("Record") and writeNumber(record); then writeText(" "), the
  // field of `Size` bytes that makeField(destination) puts into the `Size`
  // bytes it is handed (it may fail, but only before it writes any of them)
  // and writeText(field). The same cells, break checks and failure points
  // as those calls, except that the cells the row before left standing are
  // passed over (see progress_row.h). With nothing written between them, one
  // break check stands for those of "Record" and the number; where the row
  // stands, one in front of the blank for those of the blank and the field.
  void writeRecordNumber(std::int64_t record);
  template <std::size_t Size, class MakeField>
  void writeNameField(MakeField&& makeField) {
    actOnBreakIfPressed();
    if (progressRow_.writeBlankAndField<Size>(grid_, cursor_, makeField)) return;
    writeNameFieldText<Size>(makeField);
  }

  // No key when none is pending; else the oldest key. A quiet point: what
  // was written before it is whole, so the display may show the grid here.
  // Asked once per record: with nothing typed it costs the display's and
  // the keyboard's flag tests, and the display's quiet point when it has
  // something to do there. The cursor is placed in the grid only for the
  // display that reads it.
  [[nodiscard]] Key pollKey() {
    if (display_.updateMayAct()) {
      placeCursor();
      display_.update(grid_);
    }
    if (!keyboard_.mayHaveKeyOrBreak()) return {};
    return takePendingKey();
  }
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

 private:
  // Clears the break flag, drops pending keys and ends the run.
  [[noreturn]] void actOnBreak();
  // The break check of every text write.
  void actOnBreakIfPressed() {
    if (keyboard_.mayHaveKeyOrBreak() && keyboard_.breakRequested()) actOnBreak();
  }
  // The plain writes that the progress row's calls stand for, where the row
  // before does not stand: kept out of the caller's loop, which runs the
  // row's own writes.
  [[gnu::noinline]] void writeRecordNumberText(std::int64_t record);
  // The maker is copied: taken by reference, the caller's closure would
  // have to stand in memory at every record, also when the row's own write
  // runs.
  template <std::size_t Size, class MakeField>
  [[gnu::noinline]] void writeNameFieldText(MakeField makeField) {
    putBlank();  // its break check came first
    std::array<char, Size> field;
    makeField(field.data());
    writeText({field.data(), Size});
  }
  // writeText without the break check.
  void putText(std::string_view text);
  void putBlank();
  // An item of `length` that ends before the end of the cursor's row, and
  // writing it there.
  [[nodiscard]] bool fitsOnRow(std::size_t length) const noexcept;
  void putOnRow(std::string_view text);
  // putText for an item that reaches the end of its row or starts after a
  // pending wrap.
  void putAcrossRows(std::string_view text);
  void advanceLine();
  void scroll();
  // Places the visible cursor in the grid, for the display to show.
  void placeCursor() noexcept {
    grid_.cursorRow = cursor_.row;
    grid_.cursorColumn = cursor_.column == 0 ? 1 : cursor_.column;
  }
  // The rest of pollKey, once the keyboard may have something.
  [[nodiscard]] Key takePendingKey();

  platform::Display& display_;
  platform::Keyboard& keyboard_;
  std::function<void()> endRun_;
  platform::ScreenGrid grid_;
  int rows_;
  CursorPlace cursor_;  // column 0: pending wrap on the bottom row
  std::uint8_t attribute_ = 0x07;
  ProgressRow progressRow_;
};

}  // namespace dorvane::console

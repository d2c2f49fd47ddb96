// The console: a text screen of ROWS x 80 cells with a cursor and a current
// colour, and the keyboard. No byte written is a control code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/number_odometer.h"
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
  // moveCursor(cursorRow(), 1), which is always inside the screen; the row
  // stays, so a whole row stays known.
  void returnToLineStart() noexcept {
    if (rowMemo_.phase != RowPhase::kComplete) rowMemo_.phase = RowPhase::kNone;
    column_ = 1;
  }
  // `count` blanks; RunError 5 below 0, 15 above kMaxTextLength.
  [[nodiscard]] std::string blanks(int count) const;
  // A record's progress row, as a source pass writes it from column 1:
  // writeText("Record") and writeNumber(record); then writeText(" "), the
  // field of `Size` bytes that makeField(destination) puts into the
  // `Size` bytes it is handed (it may fail, but only before it writes any
  // of them) and writeText(field). The same cells, break checks and failure
  // points as those calls. When the row was last written the same way and
  // nothing else has changed the screen since, the cells that already show
  // what is to be written are passed over: "Record", the digits the number
  // keeps, the blank. The number is then carried on by one, and the field
  // made straight into the row's text pending in the grid, whose cells are
  // written only when someone reads them (the grid's settle()). With
  // nothing written between them, one break check stands for those of
  // "Record" and the number, and one, in front of makeField, for those of
  // the blank and the field.
  void writeRecordNumber(std::int64_t record);
  template <std::size_t Size, class MakeField>
  void writeNameField(MakeField&& makeField) {
    if (char* inPendingRow = writeNameFieldBlank(Size)) {
      makeField(inPendingRow);
      column_ += static_cast<int>(Size);
      rowMemo_.phase = RowPhase::kComplete;
      return;
    }
    std::array<char, Size> field;
    makeField(field.data());
    writeNameFieldText({field.data(), Size});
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
  // writeRecordNumber when the number cannot be carried on where it stands.
  void writeRecordNumberText(std::int64_t record, bool recordWordStands);
  // The two halves of writeNameField. The blank gives where a field of
  // `fieldSize` goes in the row's pending text when the row before laid it
  // out the same way (the field then needs no break check of its own), and
  // nullptr when the field is to be written as text.
  [[nodiscard]] char* writeNameFieldBlank(std::size_t fieldSize);
  void writeNameFieldText(std::string_view field);
  // The row's number carried on by one in the pending text of the whole
  // row before; false, nothing changed, when it cannot be (another number
  // than the next, or one more digit).
  bool carryRowNumber(std::int64_t record);
  // writeText without the break check.
  void putText(std::string_view text);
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
    grid_.cursorRow = row_;
    grid_.cursorColumn = column_ == 0 ? 1 : column_;
  }
  // The rest of pollKey, once the keyboard may have something.
  [[nodiscard]] Key takePendingKey();

  // What the last progress row left on the screen, for the next one. Any
  // other text, a scroll or a clear forgets it; a change of colour does
  // too, and a cursor move unless it returns to the start of a whole row.
  enum class RowPhase {
    kNone,           // unknown: something else changed the screen
    kComplete,       // the whole row stands as written; the cursor is behind it or at its start
    kNumberWritten,  // this row's number is written (digit for digit), the cursor right behind it
    kNumberCarried,  // the same, carried on in the pending text of a whole row before it
    kBlankPassed,    // the blank behind the number is in place, the cursor right behind it
    kBlankCarried,   // the same behind a carried number: the row's text is pending in the grid
  };
  struct RowMemo {
    RowPhase phase = RowPhase::kNone;
    int row = 0;
    std::size_t digitCount = 0;  // the number's, between its blanks
    int columnBehindNumber = 0;  // its trailing blank included
    std::int64_t record = 0;     // the number the row shows
    std::size_t fieldSize = 0;   // the name field's, on a whole row
  };

  platform::Display& display_;
  platform::Keyboard& keyboard_;
  std::function<void()> endRun_;
  platform::ScreenGrid grid_;
  int rows_;
  int row_ = 1;
  int column_ = 1;  // 0: pending wrap on the bottom row
  std::uint8_t attribute_ = 0x07;
  NumberOdometer wholeNumbers_;  // the record number goes up by one per row
  RowMemo rowMemo_;
};

}  // namespace dorvane::console

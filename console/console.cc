#include "console/console.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "console/cell_fill.h"
#include "console/number_format.h"
#include "runtypes/memory_check.h"
#include "runtypes/run_ended.h"
#include "runtypes/run_error.h"

namespace dorvane::console {

namespace {

using platform::Cell;
using platform::kScreenColumns;

constexpr std::uint8_t kBlank = 0x20;
constexpr int kMaxForeground = 31;
constexpr int kMaxBackground = 15;
constexpr std::uint8_t kBlinkBit = 0x80;

// How long waitForKey sleeps at most before the caller looks again.
constexpr int kKeyWaitMilliseconds = 50;
// The enhanced keyboard's separate cursor block sends this character code
// with the scan code of the keypad key of the same name.
constexpr std::uint8_t kExtendedKeyPrefix = 0xE0;

int screenRows(const platform::Display& display) {
  const int rows = display.rows();
  if (rows < 1) throw RunError(codes::kUnexpectedFailure);
  return rows;
}

}  // namespace

Console::Console(platform::Display& display, platform::Keyboard& keyboard, std::function<void()> endRun)
    : display_(display),
      keyboard_(keyboard),
      endRun_(std::move(endRun)),
      grid_(screenRows(display)),
      rows_(grid_.rows()) {
  grid_.cursorRow = cursor_.row;
  grid_.cursorColumn = cursor_.column;
}

// ---- The break key ----------------------------------------------------------

void Console::actOnBreak() {
  keyboard_.clearBreak();
  keyboard_.discardPending();
  if (endRun_) endRun_();
  // endRun does not return; should one ever do so, the run still ends here.
  throw RunEnded{0};
}

// ---- Screen model -----------------------------------------------------------

void Console::scroll() {
  Cell* top = &grid_.at(1, 1);
  const std::size_t rowCells = kScreenColumns;
  const std::size_t allCells = static_cast<std::size_t>(rows_) * rowCells;
  std::copy(top + rowCells, top + allCells, top);
  std::fill(top + allCells - rowCells, top + allCells, Cell{kBlank, attribute_});
  grid_.markAllChanged();
}

// One row down from column 1, or a scroll on the bottom row; a pending wrap
// first takes the scroll it stands for.
void Console::advanceLine() {
  if (cursor_.column == 0) scroll();
  cursor_.column = 1;
  if (cursor_.row < rows_) {
    ++cursor_.row;
  } else {
    scroll();
  }
}

inline bool Console::fitsOnRow(std::size_t length) const noexcept {
  return cursor_.column != 0 && static_cast<std::size_t>(cursor_.column) + length <= kScreenColumns;
}

inline void Console::putOnRow(std::string_view text) {
  fillCells(&grid_.at(cursor_.row, cursor_.column), text.data(), text.size(), attribute_);
  grid_.markChanged(cursor_.row);
  cursor_.column += static_cast<int>(text.size());
}

inline void Console::putText(std::string_view text) {
  if (text.empty()) return;
  // Most items end before the end of their row (the progress row of every
  // record is made of them): they need no fit, wrap or scroll.
  if (fitsOnRow(text.size())) {
    putOnRow(text);
    return;
  }
  putAcrossRows(text);
}

// putText for an item that reaches the end of its row or starts after a
// pending wrap.
void Console::putAcrossRows(std::string_view text) {
  const auto length = text.size();
  // Fit rule: an item of at most one row that does not fit on the rest of
  // this row starts on the next one. A pending wrap (column 0) always fits.
  if (length <= kScreenColumns && static_cast<std::size_t>(cursor_.column) + length - 1 > kScreenColumns) advanceLine();
  if (cursor_.column == 0) {
    scroll();
    cursor_.column = 1;
  }

  const char* next = text.data();
  std::size_t left = length;
  while (true) {
    const std::size_t room = static_cast<std::size_t>(kScreenColumns - cursor_.column + 1);
    const std::size_t chunk = std::min(room, left);
    fillCells(&grid_.at(cursor_.row, cursor_.column), next, chunk, attribute_);
    grid_.markChanged(cursor_.row);
    next += chunk;
    left -= chunk;
    cursor_.column += static_cast<int>(chunk);
    if (cursor_.column <= kScreenColumns) break;
    // Column 80 filled.
    if (cursor_.row < rows_) {
      ++cursor_.row;
      cursor_.column = 1;
    } else if (left > 0) {
      scroll();
      cursor_.column = 1;
    } else {
      cursor_.column = 0;  // the scroll waits for the next output
    }
    if (left == 0) break;
  }
}

void Console::clearScreen() {
  Cell* first = &grid_.at(1, 1);
  std::fill(first, first + static_cast<std::size_t>(rows_) * kScreenColumns, Cell{kBlank, attribute_});
  grid_.markAllChanged();
  cursor_.row = 1;
  cursor_.column = 1;
}

void Console::setColours(int foreground, int background) {
  if (foreground < 0 || foreground > kMaxForeground || background < 0 || background > kMaxBackground) {
    throw RunError(codes::kBadArgument);
  }
  int value = foreground % 16 + 16 * (background % 8);
  if (foreground >= 16) value += kBlinkBit;
  if (value != attribute_) progressRow_.forget();
  attribute_ = static_cast<std::uint8_t>(value);
}

void Console::writeText(std::string_view text) {
  actOnBreakIfPressed();
  putText(text);
}

void Console::putBlank() { putText(" "); }

void Console::writeNumber(float value) {
  actOnBreakIfPressed();
  putText(formatNumberText(value).view());
}

void Console::writeNumber(std::int64_t value) {
  actOnBreakIfPressed();
  putText(formatNumberText(value).view());
}

// ---- The progress row -------------------------------------------------------

// With the cursor at the start of the row that stands, "Record" is in place
// and the number is carried on where it stands: nothing is written between
// the two texts' break checks, so one check stands for both.
void Console::writeRecordNumber(std::int64_t record) {
  actOnBreakIfPressed();
  if (!progressRow_.carryNumber(grid_, cursor_, record)) writeRecordNumberText(record);
}

void Console::writeRecordNumberText(std::int64_t record) {
  const bool fromRowStart = cursor_.column == 1;
  putText(ProgressRow::kRecordWord);
  actOnBreakIfPressed();
  const NumberText text = formatNumberText(record);
  putText(text.view());
  if (fromRowStart) progressRow_.noteNumber(grid_, cursor_, attribute_, record, text.size - 2);
}

void Console::newLine() { advanceLine(); }

void Console::moveCursor(int row, int column) {
  if (row < 1 || row > rows_ || column < 1 || column > kScreenColumns) throw RunError(codes::kBadArgument);
  cursor_.row = row;
  cursor_.column = column;
}

int Console::cursorRow() const { return cursor_.row; }

std::string Console::blanks(int count) const {
  if (count < 0) throw RunError(codes::kBadArgument);
  if (count > kMaxTextLength) throw RunError(codes::kTextTooLong);
  checkAllocation(MemoryPoint::kConsoleText);
  try {
    return std::string(static_cast<std::size_t>(count), ' ');
  } catch (const std::bad_alloc&) {
    raiseOutOfMemory();
  }
}

// ---- Keyboard ---------------------------------------------------------------

// Writes happen only between polls, so the grid that pollKey hands the
// display is whole: a frame never shows half of a record's progress row.
Key Console::takePendingKey() {
  if (!keyboard_.keyPending()) return {};
  if (keyboard_.breakRequested()) actOnBreak();
  // Checked before the key is taken, so that a failure leaves it queued.
  checkAllocation(MemoryPoint::kConsoleText);
  const platform::KeyPress key = keyboard_.takeKey();
  const bool extended = key.character == 0 || (key.character == kExtendedKeyPrefix && key.scanCode != 0);
  return extended ? Key::withoutCharacter(key.scanCode) : Key::character(key.character);
}

bool Console::keyInputEnded() { return keyboard_.inputEnded(); }

void Console::waitForKey() {
  placeCursor();
  display_.flush(grid_);
  keyboard_.waitForInput(kKeyWaitMilliseconds);
}

void Console::finish() noexcept {
  placeCursor();
  display_.finish(grid_);
}

// ---- The banner -------------------------------------------------------------

// Black on cyan across the top row, the name and version in white on red,
// then light grey on black for everything after it.
void Console::drawBanner(std::string_view versionText) {
  setColours(kBlack, kCyan);
  writeText(blanks(kScreenColumns));
  moveCursor(1, 1);
  setColours(kWhite, kRed);
  writeText(" DORVANE ");
  writeText(versionText);
  writeText(" ");
  setColours(kBlack, kCyan);
  writeText("  USERLOG.BBS Merging Utility");
  newLine();
  setColours(kLightGrey, kBlack);
  newLine();
}

// ---- Read access ------------------------------------------------------------

int Console::rows() const { return rows_; }
int Console::cursorColumn() const { return cursor_.column; }
std::uint8_t Console::attribute() const { return attribute_; }

}  // namespace dorvane::console

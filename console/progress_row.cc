/*
 * Remembers which grid cells hold a number just written as text, and the grid's generation, so
 * that carryNumber can later change the digits in place.
 */
#include "console/progress_row.h"

namespace dorvane::console {

void ProgressRow::noteNumber(platform::ScreenGrid& grid, CursorPlace cursor, std::uint8_t attribute,
                             std::int64_t record, std::size_t digitCount) noexcept {
  // "Record", the number's leading blank, its digits and its trailing blank.
  const int end = static_cast<int>(kRecordWord.size() + digitCount) + 3;
  // For record 42, end is 6 + 2 + 3 = 11; a number that wrapped leaves the cursor elsewhere.
  if (!writtenDigitForDigit(record) || cursor.column != end) {
    standsAt_ = 0;
    return;
  }
  standsAt_ = grid.generation();
  rowStart_ = CursorPlace{cursor.row, 1};
  behindNumber_ = cursor;
  if (attribute != attribute_.value) attribute_ = CellAttribute(attribute);
  record_ = record;
  digitsEnd_ = &grid.at(cursor.row, cursor.column - 1);
  digitCount_ = digitCount;
  blank_ = &grid.at(cursor.row, cursor.column);
}

}  // namespace dorvane::console

#include "console/progress_row.h"

namespace dorvane::console {

void ProgressRow::noteNumber(platform::ScreenGrid& grid, int row, int column, std::uint8_t attribute,
                             std::int64_t record, std::size_t digitCount) noexcept {
  // "Record", the number's leading blank, its digits and its trailing blank.
  const int end = static_cast<int>(kRecordWord.size() + digitCount) + 3;
  if (!writtenDigitForDigit(record) || column != end) {
    standsAt_ = 0;
    return;
  }
  standsAt_ = grid.generation();
  row_ = row;
  columnBehindNumber_ = column;
  attribute_ = attribute;
  record_ = record;
  digitsEnd_ = &grid.at(row, column - 1);
  digitCount_ = digitCount;
  blank_ = &grid.at(row, column);
}

}  // namespace dorvane::console

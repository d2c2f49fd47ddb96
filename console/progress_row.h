// A record's progress row: "Record", the record number, a blank and the name
// field from column 1 of the cursor's row, written once per record. It keeps
// where the row it wrote last stands in the grid's cells, so that the next
// row writes only what changes: the number is carried on by one in its digit
// cells, then the blank and the field are written behind it; "Record" and
// the digits the number keeps stand. What it keeps holds only while the
// grid's generation is the one its own last write left there: any other
// write to the screen (text, a scroll, a clear) moves the generation on and
// so ends it, without anyone telling the row, and so does a display taking
// the grid's change marks; a change of the writer's colours ends it too
// (the console tells the row, whose own writes are in the colours it was
// written in). Until then the row is still marked as changed from the row's
// own last plain write, so its later writes need no mark. The console's
// plain writes of the same items are the reference that its tests compare
// it with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/cell_fill.h"
#include "console/cursor_place.h"
#include "console/digit_carry.h"
#include "platform/screen_grid.h"

namespace dorvane::console {

class ProgressRow {
 public:
  static constexpr std::string_view kRecordWord = "Record";
  // Behind the widest number written digit for digit (15 digits between two
  // blanks) that follows "Record" from column 1.
  static constexpr int kLastColumnBehindNumber = 1 + static_cast<int>(kRecordWord.size()) + 17;

  // Carries the number on where the row stands, when the cursor is at the
  // row's start and `record` is one more than the number shown; the cursor
  // then moves behind the number's trailing blank. False, with nothing
  // changed, when the number is to be written as text (a number with more
  // digits included).
  [[nodiscard]] bool carryNumber(platform::ScreenGrid& grid, CursorPlace& cursor, std::int64_t record) noexcept {
    if (grid.generation() != standsAt_ || !samePlace(cursor, rowStart_) || record != record_ + 1) {
      return false;
    }
    if (!carryOneInDigits(CellDigits{digitsEnd_, digitCount_}, digitCount_)) return false;
    record_ = record;
    cursor.column = behindNumber_.column;
    return true;
  }

  // After "Record" and `record` were written as text, the first from column
  // 1 of the cursor's row, with the cursor now behind the number: the row
  // stands for the next record when the number was written digit for digit
  // and stayed on the row.
  void noteNumber(platform::ScreenGrid& grid, CursorPlace cursor, std::uint8_t attribute, std::int64_t record,
                  std::size_t digitCount) noexcept;
  // The row stands only in its own colours: a change of the writer's
  // colours ends it.
  void forget() noexcept { standsAt_ = 0; }

  // The blank and the field of `Size` bytes that makeField(destination)
  // puts into the `Size` bytes it is handed (it may fail, but only before it
  // writes any of them), written behind the number where the row stands,
  // when the cursor is right behind it and stays on the row. The cursor
  // moves on as with plain writes: behind the blank, then behind the field.
  // False, with nothing done, otherwise.
  template <std::size_t Size, class MakeField>
  bool writeBlankAndField(platform::ScreenGrid& grid, CursorPlace& cursor, MakeField& makeField) {
    if (grid.generation() != standsAt_ || !samePlace(cursor, behindNumber_)) return false;
    if constexpr (kLastColumnBehindNumber + 1 + static_cast<int>(Size) > platform::kScreenColumns) {
      if (behindNumber_.column + 1 + static_cast<int>(Size) > platform::kScreenColumns) return false;
    }
    // The blank goes with the field; should the field fail, the blank is
    // put on its own, as the plain writes leave it.
    std::array<char, 1 + Size> blankAndField;
    blankAndField[0] = ' ';
    try {
      makeField(blankAndField.data() + 1);
    } catch (...) {
      *blank_ = platform::Cell{' ', attribute_.value};
      ++cursor.column;
      throw;
    }
    fillCells(blank_, blankAndField.data(), 1 + Size, attribute_);
    cursor.column += 1 + static_cast<int>(Size);
    return true;
  }

 private:
  // The character bytes of the `count` cells in front of `end`, indexed as
  // digits from 0 (reached from the end, where the carry mostly stops).
  struct CellDigits {
    platform::Cell* end;
    std::size_t count;
    std::uint8_t& operator[](std::size_t i) const noexcept {
      return end[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(count)].character;
    }
  };

  std::uint64_t standsAt_ = 0;           // the grid's generation while the row stands; 0: it does not
  CursorPlace rowStart_{0, 0};           // column 1 of the row
  CursorPlace behindNumber_{0, 0};       // behind the number's trailing blank
  CellAttribute attribute_;              // of "Record" and the number
  std::int64_t record_ = 0;              // the number the row shows
  platform::Cell* digitsEnd_ = nullptr;  // the cell behind its last digit
  std::size_t digitCount_ = 0;
  platform::Cell* blank_ = nullptr;  // the cell behind the number's trailing blank
};

}  // namespace dorvane::console

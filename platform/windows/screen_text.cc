/*
 * Works in two passes over the grid: the first finds the last row with content, the second writes
 * every row up to it, so a blank row in between comes out as a bare line feed.
 */
#include "platform/windows/screen_text.h"

#include "platform/cp437/cp437.h"

namespace dorvane::platform {
namespace {

bool isBlank(const Cell& cell) { return cell.character == 0x20 || cell.character == 0x00; }

// Columns count from 1, which leaves 0 to mean a row of blanks.
int lastUsedColumn(const ScreenGrid& grid, int row) {
  for (int column = kScreenColumns; column >= 1; --column) {
    if (!isBlank(grid.at(row, column))) return column;
  }
  return 0;
}

}  // namespace

std::string screenText(const ScreenGrid& grid) {
  int lastRow = 0;
  for (int row = 1; row <= grid.rows(); ++row) {
    if (lastUsedColumn(grid, row) > 0) lastRow = row;
  }
  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    const int end = lastUsedColumn(grid, row);
    for (int column = 1; column <= end; ++column) text += cp437Glyph(grid.at(row, column).character);
    text += '\n';
  }
  return text;
}

}  // namespace dorvane::platform

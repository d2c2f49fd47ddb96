/*
 * Turns the grid's cells into lines of text: backward scans find where the non-blank cells end,
 * and glyphs are appended up to there or up to the cursor.
 */
#include "platform/screen_text.h"

namespace dorvane::platform {
namespace {

// The attribute is not looked at, so a blank on a coloured background is still cut.
bool isBlank(const Cell& cell) { return cell.character == 0x20 || cell.character == 0x00; }

}  // namespace

int lastUsedColumn(const ScreenGrid& grid, int row) noexcept {
  for (int column = kScreenColumns; column >= 1; --column) {
    if (!isBlank(grid.at(row, column))) return column;
  }
  return 0;
}

int lastUsedRow(const ScreenGrid& grid) noexcept {
  for (int row = grid.rows(); row >= 1; --row) {
    if (lastUsedColumn(grid, row) > 0) return row;
  }
  return 0;
}

void appendRowText(std::string& text, const ScreenGrid& grid, int row, int lastColumn, const GlyphOf& glyphOf) {
  for (int column = 1; column <= lastColumn; ++column) text += glyphOf(grid.at(row, column).character);
}

void appendScreenText(std::string& text, const ScreenGrid& grid, const GlyphOf& glyphOf) {
  const int lastRow = lastUsedRow(grid);
  for (int row = 1; row <= lastRow; ++row) {
    // A blank row above the last used one has last column 0, so it adds only its line feed.
    appendRowText(text, grid, row, lastUsedColumn(grid, row), glyphOf);
    text += '\n';
  }
}

std::string screenText(const ScreenGrid& grid, const GlyphOf& glyphOf) {
  std::string text;
  appendScreenText(text, grid, glyphOf);
  return text;
}

std::string textBeforeCursor(const ScreenGrid& grid, const GlyphOf& glyphOf) {
  std::string text;
  for (int row = 1; row < grid.cursorRow; ++row) {
    appendRowText(text, grid, row, lastUsedColumn(grid, row), glyphOf);
    text += '\n';
  }
  // The cursor's own cell stays out: at column 4, columns 1 to 3 are appended; at column 1,
  // nothing.
  appendRowText(text, grid, grid.cursorRow, grid.cursorColumn - 1, glyphOf);
  return text;
}

}  // namespace dorvane::platform

// The text of the screen grid as plain lines, for a screen that nothing can
// draw (no terminal, no console): the same text on either host, so that
// scripts read one form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/cp437/cp437.h"
#include "platform/screen_grid.h"

namespace dorvane::platform {

// The bytes that show one code page 437 code.
using GlyphOf = std::function<std::string_view(std::uint8_t code)>;

// The last column of `row` that holds anything but a blank (NUL is one);
// 0 for a blank row.
[[nodiscard]] int lastUsedColumn(const ScreenGrid& grid, int row) noexcept;

// The last row that holds anything but blanks; 0 for a blank screen.
[[nodiscard]] int lastUsedRow(const ScreenGrid& grid) noexcept;

// Both are async-signal-safe.

// Appends the glyphs of `row` from column 1 to `lastColumn`.
void appendRowText(std::string& text, const ScreenGrid& grid, int row, int lastColumn, const GlyphOf& glyphOf);

// Rows 1 to the last row that holds anything but blanks, trailing blanks
// cut, each cell's glyph (NUL as a blank), each row ended by a line feed.
[[nodiscard]] std::string screenText(const ScreenGrid& grid, const GlyphOf& glyphOf = cp437Glyph);
// The same, appended to `text`: with room for it reserved beforehand and a
// `glyphOf` that allocates nothing, nothing is allocated, so that an ending
// signal's handler puts the text out by the same rule.
void appendScreenText(std::string& text, const ScreenGrid& grid, const GlyphOf& glyphOf);

// The text up to the cursor: the rows above it as screenText gives them,
// then its own row up to the cursor, blanks included (a question ends in
// one). What a screen shown only as text has to show while a key is awaited.
[[nodiscard]] std::string textBeforeCursor(const ScreenGrid& grid, const GlyphOf& glyphOf = cp437Glyph);

}  // namespace dorvane::platform

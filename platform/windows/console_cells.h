// Grid cells as the Windows console's cells. The console's attribute word
// is the text screen's attribute byte (foreground in bits 0-3, background in
// bits 4-6); the character goes as the Unicode glyph of its code page 437
// code, so that the codes 1-31 and 127 show as their graphic symbols (the
// console's own conversion of code page 437 takes them for control codes).
#pragma once

#include <windows.h>

#include "platform/screen_grid.h"

namespace dorvane::platform {

// Bit 7 is blinking on the text screen but a bright background on the
// console; the console cannot blink, so the bit is left out.
inline constexpr WORD kConsoleColourBits = 0x7F;

[[nodiscard]] CHAR_INFO consoleCellOf(const Cell& cell) noexcept;

}  // namespace dorvane::platform

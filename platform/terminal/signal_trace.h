// With no terminal the screen lives in memory and goes to standard error at
// the end of the run. A run ended from outside (SIGTERM from a time limit,
// SIGHUP, SIGINT, SIGQUIT) would take that text with it; so while the trace
// is armed, those signals first put the screen's text so far on standard
// error, in the usual form, and then end the process as the signal would.
//
// The handler renders from the grid into a buffer reserved when the trace is
// armed and writes it with write(2): only async-signal-safe calls. It then
// puts back what the terminal restore holds (restore::restoreAll) and hands
// the signal on to the handler it found, or to the default action.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/screen_grid.h"
#include "platform/terminal/glyph_table.h"

namespace dorvane::platform::signaltrace {

// For the terminal session (traceSignalsTo), with no terminal.
// Installs the handlers on SIGTERM, SIGHUP, SIGINT and SIGQUIT (an ignored
// one stays ignored) and reserves room for a screen of `rows` rows in
// `glyphs`, which must outlive the trace. The text goes to `fd`. SIGPIPE is
// ignored from here on: a reader that went away makes the final text fail
// to arrive, not end the run. Throws std::bad_alloc when there is no room.
void arm(int fd, int rows, const GlyphTable& glyphs);
// Where the display puts the grid whose text a signal puts out, whenever it
// is handed the grid: one store, cheap enough for every record. A display
// that puts the text out itself stores nullptr first: a signal from then
// on adds no second copy.
// The handler renders that grid's cells as they are.
[[nodiscard]] std::atomic<ScreenGrid*>& shownGridSlot() noexcept;
// The session has finished: the handlers go, the signals' own actions come
// back.
void disarm() noexcept;

// The text a signal would put out now, into `buffer`: its length, at most
// `capacity`. Async-signal-safe; for the handler and for tests.
[[nodiscard]] std::size_t render(const ScreenGrid& grid, const GlyphTable& glyphs, char* buffer,
                                 std::size_t capacity) noexcept;

}  // namespace dorvane::platform::signaltrace

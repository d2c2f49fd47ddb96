// What the program changed on the terminal, recorded in the handlers' one
// struct (handler_state.h) so that every ending puts it back: the
// normal end, a failure that unwinds, exit(), and a signal that would end
// the process (SIGTERM, SIGHUP, SIGINT, ...).
//
// Each piece is armed by the object that made the change and restored (and
// disarmed) by whichever ending comes first; restoring twice does nothing.
// From the moment the terminal session watches the endings until it has
// released them and nothing is left armed, handlers for the ending signals
// whose action was the default put everything back and then end the
// process as that signal would. The handlers only write, tcsetattr and
// fcntl.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <cstddef>
#include <string_view>

namespace dorvane::platform::restore {

// The ending signals' handlers and the exit hook, installed by the session
// before it arms anything; released when it finishes, and gone once nothing
// is left armed.
void watchEndings() noexcept;
void releaseEndings() noexcept;

// The bytes that reset the terminal's screen state (colours, autowrap,
// visible cursor and its place), written to `fd`: `bytes` for every ending,
// `afterSignal` for an ending signal from outside, which leaves the cursor
// on a row of its own for the shell's message. Arming again replaces them;
// safe against a signal arriving meanwhile. At most
// handlers::kMaxScreenBytes each.
void armScreen(int fd, std::string_view bytes, std::string_view afterSignal) noexcept;
// The screen was put back by its owner: nothing left to write.
void disarmScreen() noexcept;

// The terminal modes of `fd` as they were before the program changed them.
void armModes(int fd, const termios& saved) noexcept;
// The file status flags and the owner (F_SETOWN) of `fd` as they were.
void armFileStatus(int fd, int flags, pid_t owner) noexcept;

// Each puts back its piece when armed, then disarms it; the screen and the
// modes only while the run is in the terminal's foreground (in the
// background they are the shell's, and touching them would stop the run).
// Async-signal-safe.
void restoreScreen() noexcept;
void restoreModes() noexcept;
void restoreFileStatus() noexcept;
void restoreAll() noexcept;
// restoreAll for an ending signal: the screen's form for a signal.
void restoreAllAfterSignal() noexcept;
// For a stop (job control): the screen and the modes put back as restoreAll
// does, but left armed, since the run goes on after the resume and may end
// from there. Async-signal-safe.
void suspendAll() noexcept;

// True while a piece is armed; for tests.
[[nodiscard]] bool anyArmed() noexcept;

}  // namespace dorvane::platform::restore

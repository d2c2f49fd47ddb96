// The shell's job control and the terminal's size, as full-screen programs
// follow them: the suspend key (Ctrl+Z) or SIGTSTP puts the terminal back
// as it was found and then stops the process; SIGCONT puts raw mode back;
// a resume and a resize (SIGWINCH) each ask for the whole screen to be drawn
// again at the next frame. The handlers only restore, set flags and stop.
//
// The terminal is touched only while the process group is its foreground
// (tcgetpgrp): in the background the merge goes on, but nothing is drawn,
// no key is read and no mode is changed, so the shell's lines stay intact
// and neither SIGTTOU nor SIGTTIN ever stops the run. Back in the
// foreground, raw mode is applied again and the whole screen drawn.
#pragma once

#include <termios.h>
#include <unistd.h>

namespace dorvane::platform::jobcontrol {

// `raw` are the modes to put back on `fd` after a resume. Installs the
// handlers of SIGTSTP (unless the signal is ignored or someone else's),
// SIGCONT and SIGWINCH.
void watch(int fd, const termios& raw) noexcept;
// The handlers back as they were found; no more raw modes to put back.
void release() noexcept;

// True when the process group is the foreground of `fd`, or when `fd` is
// not the controlling terminal (no job control applies to it).
// Async-signal-safe.
[[nodiscard]] bool isForegroundOf(int fd) noexcept;

// Asks the terminal now (one system call: once per frame, before a read):
// true in the foreground. Coming back from the background (or from a stop)
// puts raw mode back and asks for a whole redraw. True while no terminal
// is watched.
[[nodiscard]] bool inForeground() noexcept;
// The last answer of inForeground(), asked again only after a resume: for
// the paths taken at every record.
[[nodiscard]] bool mayBeForeground() noexcept;
// Counts the returns to the foreground: a reader looks at the terminal
// again whenever it changes. Each return, and each resume, also sets the
// terminal keyboard's attention word (handler_state.h).
[[nodiscard]] unsigned returnsToForeground() noexcept;
// For a run that ends in the background: it waits stopped, as a full-screen
// tool does, until it is in the foreground again. Returns at once where
// nothing can stop it (SIGTTOU ignored, or an orphaned process group).
void waitForForeground() noexcept;
// Replaces the question to the terminal with `query(context)`, for tests;
// nullptr: ask the terminal again.
void setForegroundQuery(bool (*query)(void*), void* context = nullptr) noexcept;

// Counts the resizes (SIGWINCH) so far.
[[nodiscard]] unsigned resizes() noexcept;

// True once after each resume or resize since the last call.
[[nodiscard]] bool takeRedraw() noexcept;
// Asks for a redraw as a resize would, for tests.
void requestRedraw() noexcept;

}  // namespace dorvane::platform::jobcontrol

// The shell's job control and the terminal's size, as full-screen programs
// follow them: the suspend key (Ctrl+Z) or SIGTSTP puts the terminal back
// as it was found and then stops the process; SIGCONT puts raw mode back;
// a resume and a resize (SIGWINCH) each ask for the whole screen to be drawn
// again at the next frame. The handlers only restore, set flags and stop.
#pragma once

#include <termios.h>

namespace dorvane::platform::jobcontrol {

// `raw` are the modes to put back on `fd` after a resume. Installs the
// handlers of SIGTSTP (unless the signal is ignored or someone else's),
// SIGCONT and SIGWINCH.
void watch(int fd, const termios& raw) noexcept;
// The handlers back as they were found; no more raw modes to put back.
void release() noexcept;

// True once after each resume or resize since the last call.
[[nodiscard]] bool takeRedraw() noexcept;
// Asks for a redraw as a resize would, for tests.
void requestRedraw() noexcept;

}  // namespace dorvane::platform::jobcontrol

// The operator's terminal while the run holds it: the descriptor the keys
// are read from and the restore writes to, raw mode and the modes found,
// and the shell's job control (see job_control.h). Created when the host
// finds a terminal and finished when the run ends; the display only draws
// on the terminal and the keyboard only reads it, so neither changes its
// modes nor undoes the other's work.
//
// What the signal handlers reach (the restore record, job control, the
// signal trace, the frame timer's and the key notice's flags) is one struct
// with one instance, handler_state.h; the session arms its pieces for the
// terminal and puts them back when it finishes.
#pragma once

#include <termios.h>

namespace dorvane::platform {

class TerminalSession {
 public:
  // Takes over the terminal at `fd` (closed by the session when `owned`):
  // saves its modes, arms their restore for every ending, watches job
  // control, and puts it into raw mode while the run is in its foreground
  // (else once it gets there). Throws std::system_error when `fd` is not a
  // terminal or refuses raw mode.
  explicit TerminalSession(int fd, bool owned = true);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  // finish(), then the descriptor closed when owned.
  ~TerminalSession();

  [[nodiscard]] int descriptor() const noexcept { return fd_; }
  // The terminal as it was found (its modes, in the foreground only) and
  // job control's handlers back as they were. Idempotent.
  void finish() noexcept;

  // The modes of raw mode: no echo, no line editing, Ctrl+C as the key 3,
  // Enter as 13, no flow control, the suspend character still stopping the
  // job; Ctrl+\ arrives as a byte (the break key).
  [[nodiscard]] static termios rawModes(const termios& found) noexcept;

 private:
  int fd_;
  bool owned_;
  bool finished_ = false;
};

}  // namespace dorvane::platform

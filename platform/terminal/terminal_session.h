// The operator's terminal while the run holds it: the descriptor the keys
// are read from and the restore writes to, raw mode and the modes found,
// the shell's job control (see job_control.h), the key notice (SIGIO, see
// key_notice.h), and the signal dispositions they set. Created by the host
// at start, with or without a terminal, and finished when the run ends; the
// display only draws and the keyboard only reads, so neither changes modes,
// flags or dispositions nor undoes the other's work.
//
// What the signal handlers reach (the restore record, job control, the
// signal trace, the frame timer's and the key notice's flags) is one struct
// with one instance, handler_state.h; the session arms its pieces and puts
// them back when it finishes.
#pragma once

#include <termios.h>
#include <memory>

#include "platform/posix/signal_action.h"
#include "platform/terminal/frame_deadline.h"
#include "platform/terminal/glyph_table.h"
#include "platform/terminal/key_notice.h"

namespace dorvane::platform {

class TerminalSession {
 public:
  // Takes over the terminal at `fd` (closed by the session when `owned`):
  // saves its modes, arms their restore for every ending, watches job
  // control, has key arrival signalled, and puts it into raw mode while the
  // run is in its foreground (else once it gets there). Throws
  // std::system_error when `fd` is not a terminal or refuses raw mode.
  explicit TerminalSession(int fd, bool owned = true);
  // No terminal: the keys are the bytes of `keys` (standard input), whose
  // arrival is signalled where it can be; nothing else is touched.
  [[nodiscard]] static std::unique_ptr<TerminalSession> withoutTerminal(int keys);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  // finish(), then the descriptor closed when owned.
  ~TerminalSession();

  // The terminal's descriptor; -1 without a terminal.
  [[nodiscard]] int descriptor() const noexcept { return fd_; }
  // Where the keys come from, and whether their arrival is signalled.
  [[nodiscard]] int keysDescriptor() const noexcept { return keysFd_; }
  [[nodiscard]] bool keysSignalled() const noexcept { return keys_.signalled(); }

  // With no terminal: SIGTERM, SIGHUP, SIGINT and SIGQUIT put the screen's
  // text so far on `fd` before they end the run (see signal_trace.h), in
  // `glyphs`, for a screen of `rows` rows. Throws std::bad_alloc when there
  // is no room for its buffer.
  void traceSignalsTo(int fd, int rows, const GlyphTable& glyphs);

  // The timer that paces a display's frames on this terminal (see
  // frame_deadline.h). Its signal's handler is the session's, set at the
  // first timer and kept by each timer until it goes, so that no timer
  // signal comes after the handler.
  [[nodiscard]] std::unique_ptr<FrameDeadline> frameTimer();

  // The terminal as it was found (its modes, in the foreground only), the
  // key notice's flags, and every disposition the session set back as it
  // was (the frame timer's once its last timer has gone). Idempotent.
  void finish() noexcept;

  // The modes of raw mode: no echo, no line editing, Ctrl+C as the key 3,
  // Enter as 13, no flow control, the suspend character still stopping the
  // job; Ctrl+\ arrives as a byte (the break key).
  [[nodiscard]] static termios rawModes(const termios& found) noexcept;

 private:
  struct NoTerminal {};
  TerminalSession(NoTerminal, int keys) noexcept;

  int fd_;
  int keysFd_;
  bool owned_;
  bool finished_ = false;
  KeyNotice keys_;
  std::shared_ptr<ScopedSignalAction> frameSignal_;
  std::unique_ptr<GlyphTable> traceGlyphs_;  // the trace's own copy, while armed
};

}  // namespace dorvane::platform

// The operator's terminal while the run holds it, and every signal
// disposition the terminal code sets: raw mode and the modes found, the
// shell's job control (the stops, SIGCONT, SIGWINCH), the key notice
// (SIGIO), the frame timer's signal, and the endings from outside (SIGTERM
// and its family), which put the terminal back or, with no terminal, the
// screen's text out. Displays and keyboards reach it only through its
// handle (terminal_handle.h).
//
// The handlers only record: a stop, a continue, a resize or keys set a flag
// and the keyboard's attention, and the session does the work (the
// terminal put back, the stop itself, raw mode again, the redraw) at the
// next quiet point, which the merge reaches at every record and a waiting
// question at every poll. Only the endings act in their handler, with
// async-signal-safe calls that never wait: what the terminal does not take
// at once is dropped. One session at a time.
#pragma once

#include <signal.h>
#include <termios.h>
#include <atomic>
#include <memory>

#include "platform/terminal/glyph_table.h"
#include "platform/terminal/terminal_handle.h"

namespace dorvane::platform {

class TerminalSession final : public TerminalHandle {
 public:
  // Takes over the terminal at `fd` (closed by the session when `owned`):
  // saves its modes, puts it into raw mode while the run is in its
  // foreground (else once it gets there), follows job control and has key
  // arrival signalled. Throws std::system_error when `fd` is not a terminal
  // or refuses raw mode.
  explicit TerminalSession(int fd, bool owned = true);
  // No terminal: the keys are the bytes of `keys` (standard input), whose
  // arrival is signalled where it can be.
  [[nodiscard]] static std::unique_ptr<TerminalSession> withoutTerminal(int keys);
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;
  // finish(), then the descriptor closed when owned.
  ~TerminalSession() override;

  // Where the keys come from, and the flag their arrival sets (nullptr
  // where arrival is not signalled: a file, /dev/null).
  [[nodiscard]] int keysDescriptor() const noexcept { return keysFd_; }
  [[nodiscard]] std::atomic<bool>* keyArrivals() noexcept;

  // With no terminal: SIGTERM, SIGHUP, SIGINT and SIGQUIT put the text of
  // the grid shown (showGrid) on `fd` in `glyphs`, for a screen of `rows`
  // rows, before they end the run. Throws std::bad_alloc when there is no
  // room for its text.
  void traceSignalsTo(int fd, int rows, const GlyphTable& glyphs);

  // The terminal as it was found (the screen's reset and its modes, in the
  // foreground only), the key notice's flags, the signal mask and every
  // disposition the session set back as they were, except SIGPIPE: once the
  // text goes to standard error it stays ignored for the rest of the
  // process, so that a reader that went away makes the final text fail to
  // arrive instead of ending the run. Idempotent.
  void finish() noexcept;

  // The handle.
  [[nodiscard]] bool inForeground() override;
  [[nodiscard]] bool takeRedraw() override;
  void requestRedraw() override { redrawOwed_ = true; }
  void keepScreenReset(std::string_view look, std::string_view place, std::string_view placeBelow) override;
  void releaseScreen(bool putBackNow) override;
  void terminalLost() override;
  void waitForForeground() override;
  bool startFrameTimer(std::int64_t milliseconds, std::atomic<bool>* due) override;
  void stopFrameTimer() override;
  void callOnNews(std::atomic<bool>* attention) override;
  void showGrid(ScreenGrid* grid) override;

 private:
  struct NoTerminal {};
  TerminalSession(NoTerminal, int keys) noexcept;
  void takeKeyNotice(int fd) noexcept;
  // What the handlers left owed: the continue's mark, then the stop.
  void attend() noexcept;
  void stopNow(int sig) noexcept;
  [[nodiscard]] bool askTerminal() noexcept;
  void setModes(const termios& modes) noexcept;

  int fd_;
  int keysFd_;
  bool owned_;
  bool finished_ = false;
  bool foreground_ = true;  // as last asked
  bool resumed_ = false;    // asked again after a continue
  bool redrawOwed_ = false;
  bool gone_ = false;
  unsigned seenContinues_ = 0;
  termios raw_{};
  sigset_t maskFound_{};
};

}  // namespace dorvane::platform

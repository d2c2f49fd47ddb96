// What a display or keyboard on a terminal may ask of the terminal's
// session: whether the run holds the terminal, whether the whole screen is
// owed again, where the screen's reset is kept, when the next frame is due.
// They change no mode, disposition or process state themselves. The
// defaults are those of a terminal with no session (a test's): always in
// the foreground, nothing owed, no frame timer.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/screen_grid.h"

namespace dorvane::platform {

class TerminalHandle {
 public:
  TerminalHandle() = default;
  TerminalHandle(const TerminalHandle&) = delete;
  TerminalHandle& operator=(const TerminalHandle&) = delete;
  virtual ~TerminalHandle() = default;

  // A quiet point: the session first does what its signals left owed (a
  // stop, raw mode again), then asks the terminal. True while the run is in
  // its foreground; false in the background and once the terminal is gone.
  [[nodiscard]] virtual bool inForeground() { return true; }
  // True once after each return to the foreground, resize or
  // requestRedraw() since the last call: the whole screen is owed.
  [[nodiscard]] virtual bool takeRedraw() { return false; }
  virtual void requestRedraw() {}

  // The screen's reset, written at a stop and at every ending: `look`
  // (colours, autowrap, the cursor shown) and then `place` (the cursor where
  // the screen leaves it), or `placeBelow` after an ending signal (the start
  // of the row below the screen). Replaces the last one.
  virtual void keepScreenReset(std::string_view /*look*/, std::string_view /*place*/, std::string_view /*placeBelow*/) {
  }
  // The display is done with the screen: it has put it back itself, or
  // (`writeReset`) the kept reset is written now. No reset is left after.
  virtual void releaseScreen(bool /*writeReset*/) {}
  // A write to the terminal failed as a terminal that is gone fails: the run
  // goes on as with no terminal.
  virtual void terminalLost() {}
  // For a run that ends in the background: waits stopped until it is in the
  // foreground again; returns at once where nothing can stop it.
  virtual void waitForForeground() {}

  // The frame timer, where the session has one: starts a wait of
  // `milliseconds` whose passing sets `due` from the timer's signal, and
  // tells whether it will; false where no timer runs (the display then
  // reads its clock). The signal only sets flags: no system call or clock
  // read while output runs.
  virtual bool startFrameTimer(std::int64_t /*milliseconds*/, std::atomic<bool>* /*due*/) { return false; }
  // No flag is set by the timer any more.
  virtual void stopFrameTimer() {}

  // The keyboard's attention flag, set by the session whenever it has news
  // for it (keys arrived, a resume, a stop owed); nullptr: none any more.
  virtual void callOnNews(std::atomic<bool>* /*attention*/) {}
  // The grid whose text an ending signal puts out, where the session does
  // that (no terminal); nullptr: none, the display puts it out itself.
  virtual void showGrid(ScreenGrid* /*grid*/) {}
};

// The handle of a terminal with no session.
[[nodiscard]] inline TerminalHandle& terminalWithoutSession() {
  static TerminalHandle handle;
  return handle;
}

}  // namespace dorvane::platform

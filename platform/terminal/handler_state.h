// Everything the terminal session's signal handlers reach, in one struct
// with one instance: asynchronous handlers have only a static place to find
// their state. The session sets every disposition and arms the pieces (the
// terminal display adds its screen's reset to the restore record); the
// handlers (job control, the restore record, the signal trace, the frame
// timer and the key notice) read and write them. Nothing else in the
// terminal code lives outside an object.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <vector>

#include "platform/posix/signal_action.h"
#include "platform/screen_grid.h"
#include "platform/terminal/glyph_table.h"

namespace dorvane::platform::handlers {

// Signals whose default action ends the process and that leave it time to
// put the terminal back first.
inline constexpr std::array<int, 14> kEndingSignals = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS,
                                                       SIGFPE, SIGILL, SIGPIPE, SIGALRM, SIGXCPU, SIGXFSZ, SIGUSR1};
// The endings from outside after which the screen's text is put out when
// there is no terminal.
inline constexpr std::array<int, 4> kTracedSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

inline constexpr std::size_t kMaxScreenBytes = 64;

// One reset sequence; the owner fills the one of two not in use and then
// switches, so a handler always finds a whole sequence.
struct ScreenSequence {
  std::array<char, kMaxScreenBytes> bytes{};
  std::size_t length = 0;
};

// The restore record: what the program changed on the terminal.
struct RestoreRecord {
  struct Screen {
    int fd = -1;
    // [slot][0] for every ending, [slot][1] after a signal.
    std::array<std::array<ScreenSequence, 2>, 2> sequences{};
    volatile std::sig_atomic_t active = 0;
    volatile std::sig_atomic_t armed = 0;
  } screen;
  struct Modes {
    int fd = -1;
    termios saved{};
    volatile std::sig_atomic_t armed = 0;
  } modes;
  struct FileStatus {
    int fd = -1;
    int flags = 0;
    pid_t owner = 0;
    volatile std::sig_atomic_t armed = 0;
  } fileStatus;
  // The ending signals' handlers, from the session's start until it has
  // finished and nothing is left to put back.
  std::array<ScopedSignalAction, kEndingSignals.size()> endingActions{};
  bool handlersActive = false;
  bool watched = false;  // by the session
  bool exitHookRegistered = false;
};

// The shell's job control while a terminal is watched.
struct JobControl {
  // The raw modes to put back on the terminal after a resume.
  int fd = -1;
  termios raw{};
  volatile std::sig_atomic_t armed = 0;
  // Set by a resume or a resize; the display clears it when it redraws.
  volatile std::sig_atomic_t redraw = 0;
  // Counted by every resize.
  volatile std::sig_atomic_t resizes = 0;
  // Set by every resume: whether the run holds the terminal may have changed.
  volatile std::sig_atomic_t resumed = 0;
  // Counted by every resume, to tell a stop that happened from one refused.
  volatile std::sig_atomic_t resumes = 0;
  // Whether the run holds the terminal, as last asked, outside the handlers.
  bool (*query)(void*) = nullptr;  // a test's answer in place of the terminal's
  void* queryContext = nullptr;
  bool inForeground = true;
  unsigned returns = 0;
  // SIGTSTP, SIGCONT and SIGWINCH.
  ScopedSignalAction suspend;
  ScopedSignalAction resume;
  ScopedSignalAction resize;
};

// The screen's text put out by an ending signal when there is no terminal.
struct SignalTrace {
  int fd = -1;
  const GlyphTable* glyphs = nullptr;
  std::vector<char> buffer;  // reserved when armed; the handler never allocates
  std::array<ScopedSignalAction, kTracedSignals.size()> actions{};
  volatile std::sig_atomic_t armed = 0;
  // The grid the display was last handed.
  std::atomic<ScreenGrid*> shownGrid{nullptr};
  // SIGPIPE ignored once armed, for the rest of the process's life: the
  // final text may still meet a reader that went away.
  ScopedSignalAction ignorePipe;
};

struct HandlerState {
  RestoreRecord restore;
  JobControl jobs;
  SignalTrace trace;
  // Set by the frame timer's signal (SIGRTMIN) when the wait has passed.
  volatile std::sig_atomic_t framePassed = 1;
  // Set by SIGIO when keys arrive; cleared by the reader before it looks.
  volatile std::sig_atomic_t keysArrived = 0;
  // The terminal keyboard's attention word: set with keysArrived and by every return to the foreground.
  volatile std::sig_atomic_t keysAttention = 1;
};

// The one instance. Async-signal-safe.
[[nodiscard]] HandlerState& state() noexcept;

}  // namespace dorvane::platform::handlers

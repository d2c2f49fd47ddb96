/*
 * Puts the screen's text on a descriptor when a traced signal ends the run. Arming fills the
 * shared trace state, installs the handler and sets the armed flag last; the display then
 * publishes its grid through the slot. The handler writes the text at most once per arming, lets
 * the terminal restore run and passes the signal on. Program and handler share this state without
 * a lock, so the order of the stores matters.
 */
#include "platform/terminal/signal_trace.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/posix/signal_action.h"
#include "platform/screen_text.h"
#include "platform/terminal/handler_state.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_restore.h"

namespace dorvane::platform::signaltrace {
namespace {

using handlers::kTracedSignals;

// The trace lives in the handlers' one struct (handler_state.h).
handlers::SignalTrace& trace() noexcept { return handlers::state().trace; }

// Counted in bytes, not cells, because the trace buffer is sized from it.
std::size_t longestGlyph(const GlyphTable& glyphs) {
  std::size_t longest = 1;
  for (int code = 0; code < 256; ++code) {
    const std::size_t length = glyphs[static_cast<std::uint8_t>(code)].size();
    if (length > longest) longest = length;
  }
  return longest;
}

void handOn(int sig, std::size_t index) {
  const ScopedSignalAction& action = trace().actions[index];
  const struct sigaction& before = action.previous();
  // A handler set with SA_SIGINFO takes three arguments, so it is not called through sa_handler;
  // the signal then gets the default action.
  if (action.installed() && (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL &&
      before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);  // someone else's ending: it ends the process its own way
    return;
  }
  restoreDefaultAction(sig);
  std::raise(sig);  // delivered as the handler returns, with the default action
}

void onTracedSignal(int sig) {
  const int savedErrno = errno;
  if (trace().armed != 0) {
    // Cleared before rendering, so that a further traced signal adds no second copy.
    trace().armed = 0;
    ScreenGrid* grid = trace().shownGrid.load(std::memory_order_relaxed);
    if (grid != nullptr && trace().glyphs != nullptr) {
      const std::size_t length = render(*grid, *trace().glyphs, trace().buffer.data(), trace().buffer.size());
      (void)writeAll(trace().fd, trace().buffer.data(), length);  // a closed standard error loses only the trace
    }
  }
  restore::restoreAllAfterSignal();
  errno = savedErrno;
  for (std::size_t i = 0; i < kTracedSignals.size(); ++i) {
    if (kTracedSignals[i] == sig) return handOn(sig, i);
  }
}

}  // namespace

std::atomic<ScreenGrid*>& shownGridSlot() noexcept { return trace().shownGrid; }

std::size_t render(const ScreenGrid& grid, const GlyphTable& glyphs, char* buffer, std::size_t capacity) noexcept {
  // The rule of screenText (platform/screen_text.h), into a buffer
  // reserved beforehand: no allocation in a handler.
  const int lastRow = lastUsedRow(grid);
  std::size_t length = 0;
  const auto put = [&](const char* bytes, std::size_t count) {
    // Cuts to the room left, so length never passes capacity and the subtraction cannot wrap. With
    // 2 bytes left, a 3-byte glyph loses its last byte.
    if (count > capacity - length) count = capacity - length;
    std::memcpy(buffer + length, bytes, count);
    length += count;
  };
  for (int row = 1; row <= lastRow; ++row) {
    const int end = lastUsedColumn(grid, row);
    for (int column = 1; column <= end; ++column) {
      const std::string_view glyph = glyphs[grid.at(row, column).character];
      put(glyph.data(), glyph.size());
    }
    put("\n", 1);
  }
  return length;
}

void arm(int fd, int rows, const GlyphTable& glyphs) {
  // The old handlers go first: one of them could otherwise read the buffer while it is
  // reallocated.
  disarm();
  // With 25 rows, 80 columns and a longest glyph of 3 bytes: 25 * (80 * 3 + 1) = 6025 bytes, the 1
  // being the line feed.
  trace().buffer.assign(static_cast<std::size_t>(rows) * (kScreenColumns * longestGlyph(glyphs) + 1), '\0');
  trace().fd = fd;
  trace().glyphs = &glyphs;
  // Forgets any grid published earlier, so the display has to show its grid after arming.
  trace().shownGrid.store(nullptr);

  if (!trace().ignorePipe.installed()) trace().ignorePipe = ScopedSignalAction(SIGPIPE, SIG_IGN);

  sigset_t blocked;
  sigemptyset(&blocked);
  // While one traced signal is handled the others stay pending, so none interrupts the rendering.
  for (int other : kTracedSignals) sigaddset(&blocked, other);
  for (std::size_t i = 0; i < kTracedSignals.size(); ++i) {
    // An ignored signal (nohup) stays ignored.
    trace().actions[i] =
        ScopedSignalAction(kTracedSignals[i], onTracedSignal, ScopedSignalAction::Over::kAllButIgnored, &blocked);
  }
  // Keeps the compiler from moving the stores above below the flag. A signal that comes before the
  // flag is set writes no text but still ends the run.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  trace().armed = 1;
}

void disarm() noexcept {
  trace().armed = 0;
  for (ScopedSignalAction& action : trace().actions) action.restore();
}

}  // namespace dorvane::platform::signaltrace

// A signal's disposition, set for a while and put back as it was found: the
// one way the program sets dispositions, for the terminal session's
// handlers and the file system's ignored SIGXFSZ alike.
#pragma once

#include <csignal>

namespace dorvane::platform {

class ScopedSignalAction {
 public:
  // Which disposition found a new one may replace.
  enum class Over {
    kAnything,
    kDefaultOnly,    // someone else's handler, or an ignored signal, stays
    kAllButIgnored,  // an ignored signal (nohup) stays ignored
  };

  ScopedSignalAction() = default;
  // Sets `handler` (or SIG_IGN) for `sig`, with `blocked` blocked while it
  // runs and interrupted calls restarted (unless `restartCalls` is false),
  // where `over` allows what is found; installed() tells whether it was set.
  ScopedSignalAction(int sig, void (*handler)(int), Over over = Over::kAnything, const sigset_t* blocked = nullptr,
                     bool restartCalls = true) noexcept;
  ScopedSignalAction(ScopedSignalAction&& other) noexcept { *this = static_cast<ScopedSignalAction&&>(other); }
  ScopedSignalAction& operator=(ScopedSignalAction&& other) noexcept;
  ScopedSignalAction(const ScopedSignalAction&) = delete;
  ScopedSignalAction& operator=(const ScopedSignalAction&) = delete;
  ~ScopedSignalAction() { restore(); }

  [[nodiscard]] bool installed() const noexcept { return installed_; }
  // The disposition found; meaningful while installed().
  [[nodiscard]] const struct sigaction& previous() const noexcept { return previous_; }
  // The disposition found, back; does nothing when not installed.
  void restore() noexcept;

 private:
  int signal_ = 0;
  struct sigaction previous_ {};
  bool installed_ = false;
};

// The default action of `sig` back, from a handler about to raise it again.
// Async-signal-safe.
void restoreDefaultAction(int sig) noexcept;

}  // namespace dorvane::platform

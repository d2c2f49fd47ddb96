#include "platform/posix/signal_action.h"

#include <utility>

namespace dorvane::platform {
namespace {

bool allows(ScopedSignalAction::Over over, const struct sigaction& found) {
  // With SA_SIGINFO set the handler is in sa_sigaction, so the flag is tested before sa_handler.
  // An ignored signal counts as not default.
  const bool ownHandler = (found.sa_flags & SA_SIGINFO) != 0 || found.sa_handler != SIG_DFL;
  switch (over) {
    case ScopedSignalAction::Over::kAnything:
      return true;
    case ScopedSignalAction::Over::kDefaultOnly:
      return !ownHandler;
    case ScopedSignalAction::Over::kAllButIgnored:
      return (found.sa_flags & SA_SIGINFO) != 0 || found.sa_handler != SIG_IGN;
  }
  return false;
}

}  // namespace

ScopedSignalAction::ScopedSignalAction(int sig, void (*handler)(int), Over over, const sigset_t* blocked,
                                       bool restartCalls) noexcept
    : signal_(sig) {
  struct sigaction found {};
  if (::sigaction(sig, nullptr, &found) != 0 || !allows(over, found)) return;
  struct sigaction mine {};
  mine.sa_handler = handler;
  if (blocked != nullptr) {
    mine.sa_mask = *blocked;
  } else {
    sigemptyset(&mine.sa_mask);
  }
  // Interrupted reads and writes carry on (only a wait returns early),
  // unless the caller wants every interrupted call back.
  mine.sa_flags = restartCalls ? SA_RESTART : 0;
  installed_ = ::sigaction(sig, &mine, &previous_) == 0;
}

ScopedSignalAction& ScopedSignalAction::operator=(ScopedSignalAction&& other) noexcept {
  if (this == &other) return *this;
  // Puts back this object's own signal first; the assignments below overwrite what that needs.
  restore();
  signal_ = other.signal_;
  previous_ = other.previous_;
  installed_ = std::exchange(other.installed_, false);
  return *this;
}

void ScopedSignalAction::restore() noexcept {
  if (!installed_) return;
  // Cleared first, so a second call does nothing.
  installed_ = false;
  ::sigaction(signal_, &previous_, nullptr);
}

void restoreDefaultAction(int sig) noexcept {
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  ::sigaction(sig, &defaults, nullptr);
}

}  // namespace dorvane::platform

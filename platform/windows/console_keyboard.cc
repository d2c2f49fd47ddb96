#include "platform/windows/console_keyboard.h"

#include <algorithm>

#include "platform/windows/console_keys.h"
#include "platform/windows/console_state.h"

namespace dorvane::platform {
namespace {

constexpr DWORD kEventsPerRead = 64;

}  // namespace

bool ConsoleKeyboard::keyPending() {
  if (!keys_.empty()) return true;
  const std::uint64_t now = ::GetTickCount64();
  // Queued keys are reported at once; only a look at the console is held back, unless a wait has
  // just ended.
  if (!lookNow_ && now - lastLook_ < kLookMilliseconds) return false;
  lookNow_ = false;
  lastLook_ = now;
  takeArrived();
  return !keys_.empty();
}

KeyPress ConsoleKeyboard::takeKey() {
  if (keys_.empty()) takeArrived();
  return keys_.take();
}

void ConsoleKeyboard::discardPending() {
  takeArrived();
  keys_.clear();
  ::FlushConsoleInputBuffer(input_);
}

bool ConsoleKeyboard::breakRequested() { return ConsoleState::breakPressed(); }

void ConsoleKeyboard::clearBreak() { ConsoleState::clearBreak(); }

void ConsoleKeyboard::waitForInput(int maxMilliseconds) {
  if (!keys_.empty()) return;
  ::WaitForSingleObject(input_, static_cast<DWORD>(std::max(0, maxMilliseconds)));
  // Set after a timeout too, so the next keyPending looks at the console whatever the interval.
  lookNow_ = true;
}

void ConsoleKeyboard::takeArrived() {
  for (;;) {
    // The wait without a timeout also has a console that reads a terminal
    // take in what was typed, which a bare count of events would not see.
    if (::WaitForSingleObject(input_, 0) != WAIT_OBJECT_0) return;
    DWORD waiting = 0;
    if (!::GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return;
    events_.resize(std::min(waiting, kEventsPerRead));
    DWORD taken = 0;
    if (!::ReadConsoleInputA(input_, events_.data(), static_cast<DWORD>(events_.size()), &taken) || taken == 0) return;
    for (DWORD i = 0; i < taken; ++i) {
      if (events_[i].EventType != KEY_EVENT) continue;
      pressed_.clear();
      appendKeyPresses(events_[i].Event.KeyEvent, pressed_);
      for (const KeyPress key : pressed_) keys_.push(key);
    }
  }
}

}  // namespace dorvane::platform

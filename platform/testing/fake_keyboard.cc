/*
 * Serves keys from a queue in the order they were put in and counts polls and waits; a wait
 * returns at once.
 */
#include "platform/testing/fake_keyboard.h"

#include <stdexcept>

namespace dorvane::platform {

void FakeKeyboard::type(std::string_view keys) {
  for (const char c : keys) queue_.push_back(KeyPress{static_cast<std::uint8_t>(c), 0});
}

void FakeKeyboard::press(KeyPress key) { queue_.push_back(key); }

bool FakeKeyboard::keyPending() {
  ++polls_;
  // The hook runs before the queue is looked at, so a key it types is reported by this same poll.
  if (pollHook_) pollHook_(*this, polls_);
  return !queue_.empty();
}

KeyPress FakeKeyboard::takeKey() {
  if (queue_.empty()) throw std::logic_error("FakeKeyboard::takeKey with no key pending");
  const KeyPress key = queue_.front();
  queue_.pop_front();
  return key;
}

void FakeKeyboard::waitForInput(int /*maxMilliseconds*/) { ++waits_; }

}  // namespace dorvane::platform

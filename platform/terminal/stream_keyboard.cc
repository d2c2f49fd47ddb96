/*
 * Queues each arrived byte as a key press and hands the keys out in order.
 */
#include "platform/terminal/stream_keyboard.h"

#include <stdexcept>

namespace dorvane::platform {

void StreamKeyboard::readArrived() {
  bytes_.clear();
  reader_.readArrived(bytes_);
  for (std::uint8_t byte : bytes_) keys_.push_back(KeyPress{byte, 0});
}

KeyPress StreamKeyboard::takeKey() {
  if (!keyPending()) throw std::logic_error("takeKey with no key pending");
  const KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

void StreamKeyboard::discardPending() {
  // Bytes still waiting in the reader would otherwise turn up as keys after the discard.
  takeArrived();
  keys_.clear();
}

void StreamKeyboard::waitForInput(int maxMilliseconds) {
  if (keyPending() || reader_.ended()) return;
  reader_.waitForInput(maxMilliseconds);
}

}  // namespace dorvane::platform

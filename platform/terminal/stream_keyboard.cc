#include "platform/terminal/stream_keyboard.h"

#include <stdexcept>

namespace dorvane::platform {

void StreamKeyboard::takeArrived() {
  if (!reader_.mayHaveInput()) return;
  bytes_.clear();
  reader_.readArrived(bytes_);
  for (std::uint8_t byte : bytes_) keys_.push_back(KeyPress{byte, 0});
  refreshAttention();
}

bool StreamKeyboard::keyPending() {
  if (keys_.empty()) takeArrived();
  return !keys_.empty();
}

KeyPress StreamKeyboard::takeKey() {
  if (!keyPending()) throw std::logic_error("takeKey with no key pending");
  const KeyPress key = keys_.front();
  keys_.pop_front();
  refreshAttention();
  return key;
}

void StreamKeyboard::discardPending() {
  takeArrived();
  keys_.clear();
  refreshAttention();
}

void StreamKeyboard::waitForInput(int maxMilliseconds) {
  if (keyPending() || reader_.ended()) return;
  reader_.waitForInput(maxMilliseconds);
  refreshAttention();
}

}  // namespace dorvane::platform

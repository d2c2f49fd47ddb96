#include "platform/windows/handle_keyboard.h"

#include <algorithm>

namespace dorvane::platform {
namespace {

// Polling a pipe: the longest sleep between two looks while a key is awaited.
constexpr int kPipePollMilliseconds = 10;

}  // namespace

HandleKeyboard::HandleKeyboard(HANDLE input) noexcept : input_(input) {
  if (input_ == INVALID_HANDLE_VALUE || input_ == nullptr) {
    ended_ = true;
    return;
  }
  pipe_ = ::GetFileType(input_) == FILE_TYPE_PIPE;
}

bool HandleKeyboard::keyPending() {
  if (keys_.empty()) takeArrived();
  return !keys_.empty();
}

KeyPress HandleKeyboard::takeKey() {
  if (keys_.empty()) takeArrived();
  return keys_.take();
}

void HandleKeyboard::discardPending() {
  takeArrived();
  keys_.clear();
}

void HandleKeyboard::waitForInput(int maxMilliseconds) {
  if (!keys_.empty() || ended_ || !pipe_) return;
  takeArrived();
  if (!keys_.empty() || ended_) return;
  if (!peekable_) {
    // Nothing tells whether a byte is there without reading: the read waits
    // for one. Only the question waits, and it waits for a key anyway.
    readUpTo(static_cast<DWORD>(bytes_.size()));
    return;
  }
  ::Sleep(static_cast<DWORD>(std::clamp(maxMilliseconds, 0, kPipePollMilliseconds)));
}

void HandleKeyboard::takeArrived() {
  if (ended_) return;
  if (!pipe_) {
    readUpTo(static_cast<DWORD>(bytes_.size()));
    return;
  }
  if (!peekable_) return;  // a look would wait: keys come only through waitForInput
  DWORD available = 0;
  if (!::PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) {
    // Not the end: a pipe the host cannot look into (wine's view of a Unix
    // pipe), or one whose writer has gone. Only a read tells which.
    peekable_ = false;
    return;
  }
  if (available == 0) return;
  readUpTo(std::min(static_cast<DWORD>(bytes_.size()), available));
}

void HandleKeyboard::readUpTo(DWORD want) {
  DWORD got = 0;
  // The end of the input is what the read reports as its end (or a failure:
  // no key can come through it again either).
  if (!::ReadFile(input_, bytes_.data(), want, &got, nullptr) || got == 0) {
    ended_ = true;
    return;
  }
  keys_.pushBytes(bytes_.data(), got);
}

}  // namespace dorvane::platform

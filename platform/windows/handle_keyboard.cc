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
  if (keys_.empty()) return {};
  const KeyPress key = keys_.front();
  keys_.pop_front();
  return key;
}

void HandleKeyboard::discardPending() {
  takeArrived();
  keys_.clear();
}

void HandleKeyboard::waitForInput(int maxMilliseconds) {
  if (!keys_.empty() || ended_ || !pipe_) return;
  ::Sleep(static_cast<DWORD>(std::clamp(maxMilliseconds, 0, kPipePollMilliseconds)));
}

void HandleKeyboard::takeArrived() {
  if (ended_) return;
  DWORD want = static_cast<DWORD>(bytes_.size());
  if (pipe_) {
    DWORD available = 0;
    if (!::PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) {
      ended_ = true;  // the writer has gone (ERROR_BROKEN_PIPE) or the pipe fails
      return;
    }
    if (available == 0) return;
    want = std::min(want, available);
  }
  DWORD got = 0;
  if (!::ReadFile(input_, bytes_.data(), want, &got, nullptr) || got == 0) {
    ended_ = true;
    return;
  }
  for (DWORD i = 0; i < got; ++i) keys_.push_back(KeyPress{bytes_[i], 0});
}

}  // namespace dorvane::platform

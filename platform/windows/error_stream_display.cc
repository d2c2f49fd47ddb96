#include "platform/windows/error_stream_display.h"

#include <algorithm>
#include <string>

#include "platform/cp437/screen_text.h"

namespace dorvane::platform {

void ErrorStreamDisplay::finish(ScreenGrid& grid) noexcept {
  if (finished_) return;
  finished_ = true;
  if (output_ == INVALID_HANDLE_VALUE || output_ == nullptr) return;
  try {
    const std::string text = screenText(grid);
    std::size_t sent = 0;
    while (sent < text.size()) {
      DWORD written = 0;
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - sent, 1u << 16));
      if (!::WriteFile(output_, text.data() + sent, chunk, &written, nullptr) || written == 0) return;
      sent += written;
    }
  } catch (...) {
    // No memory for the text, or standard error is gone: the run ends all the same.
  }
}

}  // namespace dorvane::platform

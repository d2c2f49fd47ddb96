#include "platform/windows/text_display.h"

#include <algorithm>
#include <utility>

#include "platform/screen_text.h"

namespace dorvane::platform {
namespace {

bool writeAll(HANDLE output, const char* bytes, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 16));
    if (!::WriteFile(output, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

// The console takes UTF-16, and a line feed alone on some consoles does not
// return to the first column.
bool writeToConsole(HANDLE console, std::string_view utf8) {
  std::wstring text;
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  if (size > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  for (const wchar_t c : wide) {
    if (c == L'\n') text += L'\r';
    text += c;
  }
  DWORD written = 0;
  return ::WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

}  // namespace

std::unique_ptr<TextDisplay> TextDisplay::toStream(HANDLE output) {
  return std::unique_ptr<TextDisplay>(new TextDisplay(output, false, nullptr));
}

std::unique_ptr<TextDisplay> TextDisplay::toConsole(HANDLE console, std::unique_ptr<ConsoleState> state) {
  return std::unique_ptr<TextDisplay>(new TextDisplay(console, true, std::move(state)));
}

void TextDisplay::send(std::string_view utf8) {
  if (output_ == INVALID_HANDLE_VALUE || output_ == nullptr || utf8.empty()) return;
  if (console_) {
    writeToConsole(output_, utf8);
  } else {
    writeAll(output_, utf8.data(), utf8.size());
  }
}

void TextDisplay::flush(ScreenGrid& grid) {
  if (!console_ || finished_) return;
  const std::string text = textBeforeCursor(grid);
  // What went out is never taken back: when the screen has changed above
  // it (a scroll), the rest waits for the end.
  if (text.size() <= sent_.size() || text.compare(0, sent_.size(), sent_) != 0) return;
  send(std::string_view(text).substr(sent_.size()));
  sent_ = text;
}

void TextDisplay::finish(ScreenGrid& grid) noexcept {
  if (finished_) return;
  finished_ = true;
  try {
    const std::string text = screenText(grid);
    if (text.compare(0, sent_.size(), sent_) == 0) {
      send(std::string_view(text).substr(sent_.size()));
    } else {
      send("\n" + text);
    }
  } catch (...) {
    // No memory for the text, or the output is gone: the run ends all the same.
  }
  if (state_) state_->restore();
}

}  // namespace dorvane::platform

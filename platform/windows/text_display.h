// The screen as plain text, for where its cells cannot be drawn: with no
// console at all (a service, a scheduled task, redirected handles), the
// text goes to standard error at the end of the run; in a console window
// narrower than 80 columns it goes to the console, the text so far also
// before the program waits for a key, so that the question is seen.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/screen_grid.h"
#include "platform/windows/console_state.h"

namespace dorvane::platform {

class TextDisplay final : public Display {
 public:
  static constexpr int kRows = kScreenRows;

  // Standard error (or another file or pipe): UTF-8 bytes, at the end only.
  // `output` may be invalid; the text then goes nowhere.
  static std::unique_ptr<TextDisplay> toStream(HANDLE output);
  // A console screen buffer: its own characters, before each wait for a key
  // and at the end; `state` (may be null) is put back after the last text.
  static std::unique_ptr<TextDisplay> toConsole(HANDLE console, std::unique_ptr<ConsoleState> state);

  [[nodiscard]] int rows() const override { return kRows; }
  void update(ScreenGrid& /*grid*/) override {}
  void flush(ScreenGrid& grid) override;
  void finish(ScreenGrid& grid) noexcept override;

 private:
  TextDisplay(HANDLE output, bool console, std::unique_ptr<ConsoleState> state) noexcept
      : output_(output), console_(console), state_(std::move(state)) {}
  void send(std::string_view utf8);

  HANDLE output_;
  bool console_;
  std::unique_ptr<ConsoleState> state_;
  std::string sent_;  // the text put out so far
  bool finished_ = false;
};

}  // namespace dorvane::platform

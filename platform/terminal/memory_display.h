// The screen with no terminal (cron, a service, setsid): the grid lives in
// memory only, and at the end of the run its text goes out once, as plain
// lines without any escape sequence.
#pragma once

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/terminal/terminal_output.h"

namespace dorvane::platform {

// The text of the grid: rows 1 to the last row that holds anything but
// blanks, trailing blanks cut, each cell's glyph in UTF-8 (NUL as a blank),
// each row ended by a line feed.
[[nodiscard]] std::string screenText(const ScreenGrid& grid);

class MemoryDisplay final : public Display {
 public:
  static constexpr int kRows = 25;

  // The text goes to `output` (standard error in the program).
  explicit MemoryDisplay(std::unique_ptr<TerminalOutput> output) : output_(std::move(output)) {}

  [[nodiscard]] int rows() const override { return kRows; }
  void update(ScreenGrid& /*grid*/) override {}
  void flush(ScreenGrid& /*grid*/) override {}
  void finish(ScreenGrid& grid) noexcept override;

 private:
  std::unique_ptr<TerminalOutput> output_;
  bool finished_ = false;
};

}  // namespace dorvane::platform

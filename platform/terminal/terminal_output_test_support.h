// For tests: an output that keeps every byte sent, to read frames byte for
// byte.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal/terminal_output.h"

namespace dorvane::platform {

class StringOutput final : public TerminalOutput {
 public:
  void send(std::string_view bytes) override {
    text_.append(bytes);
    ++sends_;
  }
  // Everything sent so far, and forgets it.
  std::string take() { return std::exchange(text_, {}); }
  [[nodiscard]] int sends() const noexcept { return sends_; }

 private:
  std::string text_;
  int sends_ = 0;
};

}  // namespace dorvane::platform

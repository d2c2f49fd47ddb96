// A console on a fake 25-row display and a fake keyboard, for the console's
// own tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/testing/fake_display.h"
#include "platform/testing/fake_keyboard.h"
#include "runtypes/run_ended.h"

namespace dorvane::console {

class ConsoleTest : public ::testing::Test {
 protected:
  static constexpr int kBottom = 25;

  // The display as the operator sees it while the program waits for a key:
  // frames go out only at such quiet points.
  const platform::FakeDisplay& shown() {
    console_.waitForKey();
    return display_;
  }
  // Row text as shown, trailing blanks cut.
  std::string shownRow(int row) {
    std::string text = shown().rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  platform::FakeDisplay display_{kBottom};
  platform::FakeKeyboard keyboard_;
  int endRunCalls_ = 0;
  Console console_{display_, keyboard_, [this] {
                     ++endRunCalls_;
                     throw RunEnded{0};
                   }};
};

}  // namespace dorvane::console

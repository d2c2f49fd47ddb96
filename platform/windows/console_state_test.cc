// The console's control handler, with the events delivered by hand: wine
// cannot send a console's Ctrl+Break to a process.
#include "platform/windows/console_state.h"

#include <gtest/gtest.h>

#include "platform/windows/console_keyboard.h"

namespace dorvane::platform {
namespace {

TEST(ConsoleControl, CtrlBreakOnlySetsTheBreakFlagThatTheKeyboardReports) {
  ConsoleKeyboard keyboard(INVALID_HANDLE_VALUE);
  // The flag is one for the whole process, so it is cleared first in case an earlier test left it
  // set.
  ConsoleState::clearBreak();
  EXPECT_FALSE(keyboard.breakRequested());
  EXPECT_TRUE(ConsoleState::onControlEvent(CTRL_BREAK_EVENT));
  EXPECT_TRUE(keyboard.breakRequested());
  EXPECT_FALSE(keyboard.keyPending()) << "the break key is not queued";
  // Cleared through the keyboard and read through ConsoleState, which shows that both use the same
  // flag.
  keyboard.clearBreak();
  EXPECT_FALSE(ConsoleState::breakPressed());
}

TEST(ConsoleControl, CtrlCDoesNotEndTheRunAndAClosingConsoleIsLeftToTheSystem) {
  ConsoleState::clearBreak();
  EXPECT_TRUE(ConsoleState::onControlEvent(CTRL_C_EVENT)) << "handled: the process goes on";
  EXPECT_FALSE(ConsoleState::breakPressed()) << "Ctrl+C is no break";
  // No ConsoleState exists in this test, so `current` is null and the handler has nothing to
  // restore; FALSE passes the event on to the system's default handling.
  for (const DWORD event : {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    EXPECT_FALSE(ConsoleState::onControlEvent(event)) << event;
  }
  EXPECT_FALSE(ConsoleState::breakPressed());
}

}  // namespace
}  // namespace dorvane::platform

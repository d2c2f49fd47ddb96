// Key polling, the break key, and the calls a waiting caller makes.
#include <csignal>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/console_test_fixture.h"
#include "console/upper_case.h"
#include "platform/keyboard.h"
#include "platform/testing/allocation_faults.h"
#include "runtypes/memory_check.h"
#include "runtypes/run_ended.h"
#include "runtypes/run_error.h"
#include "runtypes/run_error_test_support.h"

namespace dorvane::console {
namespace {

using platform::KeyPress;

struct KeyCase {
  KeyPress key;
  std::string expected;
};

TEST_F(ConsoleTest, PollKeyGivesOneOrTwoBytes) {
  const KeyCase kCases[] = {
      {{27, 1}, "\x1b"},  // ESC
      {{'y', 21}, "y"},
      {{13, 28}, "\r"},                        // Enter
      {{3, 46}, "\x03"},                       // Ctrl+C: an ordinary key
      {{0, 59}, std::string("\0\x3b", 2)},     // F1
      {{0, 72}, std::string("\0\x48", 2)},     // cursor up on the keypad
      {{0xE0, 72}, std::string("\0\x48", 2)},  // cursor up of the separate block
      {{0xE0, 0}, "\xe0"},                     // the character 224 itself
  };
  for (const KeyCase& c : kCases) {
    keyboard_.press(c.key);
    SCOPED_TRACE(testing::Message() << int{c.key.character} << "/" << int{c.key.scanCode});
    const Key key = console_.pollKey();
    EXPECT_EQ(key.text(), c.expected);
    EXPECT_EQ(key.isEscape(), c.expected == "\x1b");
    EXPECT_FALSE(key.none());
  }
  EXPECT_TRUE(console_.pollKey().none());
  EXPECT_EQ(endRunCalls_, 0);
}

TEST_F(ConsoleTest, PollKeyTakesOneKeyInOrder) {
  keyboard_.type("yN");
  EXPECT_EQ(console_.pollKey().text(), "y");
  EXPECT_EQ(upperCase(console_.pollKey().text()), "N");
  EXPECT_EQ(console_.pollKey().text(), "");
}

TEST_F(ConsoleTest, PollKeyWithNothingPendingAsksOnceAndOffersAFrame) {
  const int updates = display_.updateCount();
  EXPECT_EQ(console_.pollKey().text(), "");
  EXPECT_EQ(keyboard_.pollCount(), 1);
  EXPECT_EQ(display_.updateCount(), updates + 1);
}

// A display that says its quiet point has nothing to do is not called
// there, and keys come all the same; once it takes quiet points again, it
// sees the cursor where the console has it then.
TEST_F(ConsoleTest, PollKeyPassesOverADisplayWithNothingToDo) {
  console_.writeText("ab");
  display_.takeEveryUpdate(false);
  const int updates = display_.updateCount();
  console_.writeText("cd");
  keyboard_.type("y");
  EXPECT_EQ(console_.pollKey().text(), "y");
  EXPECT_EQ(console_.pollKey().text(), "");
  EXPECT_EQ(display_.updateCount(), updates);
  display_.takeEveryUpdate(true);
  console_.writeText("e");
  EXPECT_EQ(console_.pollKey().text(), "");
  EXPECT_EQ(display_.updateCount(), updates + 1);
  EXPECT_EQ(display_.cursorRow(), 1);
  EXPECT_EQ(display_.cursorColumn(), 6);
  EXPECT_EQ(display_.rowText(1).substr(0, 6), "abcde ");
}

// A display whose flag is set from outside (as the terminal's frame timer
// sets it) is passed over while the flag is clear, keys coming all the
// same, and called at every quiet point once it is set, with the cursor
// where the console has it then.
TEST_F(ConsoleTest, PollKeyCallsADisplayOnceItsFlagIsSet) {
  display_.takeEveryUpdate(false);
  const int updates = display_.updateCount();
  console_.writeText("ab");
  keyboard_.type("y");
  EXPECT_EQ(console_.pollKey().text(), "y");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(console_.pollKey().none());
  EXPECT_EQ(display_.updateCount(), updates);

  display_.takeEveryUpdate(true);
  console_.writeText("c");
  EXPECT_TRUE(console_.pollKey().none());
  EXPECT_EQ(display_.updateCount(), updates + 1);
  EXPECT_EQ(display_.cursorColumn(), 4);
  EXPECT_EQ(display_.rowText(1).substr(0, 4), "abc ");
  EXPECT_TRUE(console_.pollKey().none());
  EXPECT_EQ(display_.updateCount(), updates + 2) << "asked at every quiet point while the flag is set";

  display_.takeEveryUpdate(false);
  console_.writeText("d");
  EXPECT_TRUE(console_.pollKey().none());
  EXPECT_EQ(display_.updateCount(), updates + 2);
  EXPECT_EQ(display_.rowText(1).substr(0, 4), "abc ");
}

TEST_F(ConsoleTest, KeyDeliveredAtAChosenPoll) {
  keyboard_.setPollHook([](platform::FakeKeyboard& keyboard, std::int64_t poll) {
    if (poll == 3) keyboard.type("\x1b");
  });
  EXPECT_EQ(console_.pollKey().text(), "");
  EXPECT_EQ(console_.pollKey().text(), "");
  EXPECT_EQ(console_.pollKey().text(), "\x1b");
}

TEST_F(ConsoleTest, BreakWithoutAKeyWaitsInPollKey) {
  keyboard_.pressBreak();
  EXPECT_EQ(console_.pollKey().text(), "");
  EXPECT_EQ(endRunCalls_, 0);
  EXPECT_TRUE(keyboard_.breakPending());
}

TEST_F(ConsoleTest, BreakWithAKeyEndsTheRunInPollKey) {
  keyboard_.type("yy");
  keyboard_.pressBreak();
  EXPECT_THROW((void)console_.pollKey(), RunEnded);
  EXPECT_EQ(endRunCalls_, 1);
  EXPECT_FALSE(keyboard_.breakPending());
  EXPECT_EQ(keyboard_.pendingCount(), 0u);
}

TEST_F(ConsoleTest, BreakEndsTheRunAtTheNextWriteAndWritesNothing) {
  console_.writeText("ab");
  const int updates = display_.updateCount();

  keyboard_.type("x");
  keyboard_.pressBreak();
  EXPECT_THROW(console_.writeText("cd"), RunEnded);
  EXPECT_EQ(endRunCalls_, 1);
  EXPECT_FALSE(keyboard_.breakPending());
  EXPECT_EQ(keyboard_.pendingCount(), 0u);

  keyboard_.pressBreak();
  EXPECT_THROW(console_.writeNumber(std::int64_t{5}), RunEnded);
  keyboard_.pressBreak();
  EXPECT_THROW(console_.writeNumber(5.0f), RunEnded);
  keyboard_.pressBreak();
  EXPECT_THROW(console_.writeText(""), RunEnded);  // looked at before the empty check
  EXPECT_EQ(endRunCalls_, 4);

  EXPECT_EQ(shown().screenText(), "ab\n");
  EXPECT_EQ(console_.cursorColumn(), 3);
  EXPECT_EQ(display_.updateCount(), updates);
}

TEST_F(ConsoleTest, OtherOperationsIgnoreTheBreak) {
  keyboard_.pressBreak();
  console_.newLine();
  console_.moveCursor(5, 5);
  (void)console_.cursorRow();
  console_.returnToLineStart();
  console_.clearScreen();
  console_.setColours(7, 0);
  EXPECT_EQ(endRunCalls_, 0);
  EXPECT_TRUE(keyboard_.breakPending());
}

TEST(ConsoleBreakTest, EndRunThatReturnsStillEndsTheRun) {
  platform::FakeDisplay display;
  platform::FakeKeyboard keyboard;
  int calls = 0;
  Console console(display, keyboard, [&calls] { ++calls; });
  keyboard.pressBreak();
  try {
    console.writeText("x");
    ADD_FAILURE() << "the run did not end";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exitCode, 0);
  }
  EXPECT_EQ(calls, 1);

  Console withoutCallback(display, keyboard, nullptr);
  keyboard.pressBreak();
  EXPECT_THROW(withoutCallback.writeText("x"), RunEnded);
}

TEST_F(ConsoleTest, PollKeyAllocationFailureKeepsTheKey) {
  keyboard_.type("y");
  {
    platform::ScopedAllocationFaults failure(MemoryPoint::kConsoleText, 1, platform::AllocationFaults::kEveryCall);
    EXPECT_EQ(raisedCode([&] { (void)console_.pollKey(); }), codes::kOutOfMemory);
  }
  EXPECT_EQ(console_.pollKey().text(), "y");
}

TEST_F(ConsoleTest, WaitingCallerCalls) {
  keyboard_.type("n");
  keyboard_.endInput();
  EXPECT_FALSE(console_.keyInputEnded());
  EXPECT_EQ(console_.pollKey().text(), "n");
  EXPECT_TRUE(console_.keyInputEnded());

  console_.writeText("?");
  console_.waitForKey();
  EXPECT_EQ(display_.flushCount(), 1);
  EXPECT_EQ(keyboard_.waitCount(), 1);
  console_.finish();
  EXPECT_EQ(display_.finishCount(), 1);
  EXPECT_EQ(shown().screenText(), "?\n");
}

// Frames go out only at quiet points: a record's progress row is handed to
// the display whole, at the key poll after it, never an item at a time.
TEST_F(ConsoleTest, TheDisplayGetsTheGridOnlyAtTheKeyPoll) {
  console_.moveCursor(4, 1);
  const int updates = display_.updateCount();
  console_.writeText("Record");
  console_.writeNumber(std::int64_t{92765});
  console_.writeText(" ");
  console_.writeText("A0092765            ");
  console_.returnToLineStart();
  EXPECT_EQ(display_.updateCount(), updates) << "nothing shown while the row is being written";
  EXPECT_EQ(console_.pollKey().text(), "");
  EXPECT_EQ(display_.updateCount(), updates + 1);
  EXPECT_EQ(display_.rowText(4).substr(0, 34), "Record 92765  A0092765            ");
  EXPECT_EQ(display_.cursorRow(), 4);
  EXPECT_EQ(display_.cursorColumn(), 1);
}

// A keyboard that tells from its flag whether anything may be waiting, and
// counts how often it is asked beyond that flag.
class FlaggedKeyboard final : public platform::Keyboard {
 public:
  FlaggedKeyboard() { announce(false); }
  void announce(bool attention) { setAttention(attention); }
  bool keyPending() override {
    ++asked;
    return pending;
  }
  platform::KeyPress takeKey() override {
    pending = false;
    return {27, 1};
  }
  void discardPending() override { pending = false; }
  bool breakRequested() override {
    ++asked;
    return breakPressed;
  }
  void clearBreak() override { breakPressed = false; }
  bool inputEnded() override { return false; }
  void waitForInput(int /*maxMilliseconds*/) override {}

  bool pending = false;
  bool breakPressed = false;
  int asked = 0;
};

TEST(ConsoleAttentionTest, AClearWordSparesTheKeyboardEveryQuestion) {
  platform::FakeDisplay display;
  FlaggedKeyboard keyboard;
  Console console(display, keyboard, [] { throw RunEnded{0}; });

  keyboard.pending = true;  // not announced: the console does not look
  keyboard.breakPressed = true;
  console.writeText("Record");
  console.writeNumber(std::int64_t{7});
  EXPECT_TRUE(console.pollKey().none());
  EXPECT_EQ(keyboard.asked, 0);

  keyboard.announce(true);                          // announced: the next poll finds the key
  EXPECT_THROW((void)console.pollKey(), RunEnded);  // the break comes first
  keyboard.breakPressed = false;
  keyboard.pending = true;
  EXPECT_TRUE(console.pollKey().isEscape());
  EXPECT_GT(keyboard.asked, 0);
}

}  // namespace
}  // namespace dorvane::console

// The terminal keyboard's attention flag on a real pseudo-terminal: set
// whenever a key or the break may be there or a look has work to do, clear
// once a look leaves nothing, and never lost to an arrival during a look.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pty_pair_test_support.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_session.h"

namespace dorvane::platform {
namespace {

// A look the way the console makes its checks: the break check, then the
// key poll, each only behind the attention flag.
void lookAsTheConsole(Keyboard& keyboard) {
  if (keyboard.mayHaveKeyOrBreak()) (void)keyboard.breakRequested();
  if (keyboard.mayHaveKeyOrBreak()) (void)keyboard.keyPending();
}

class KeyboardAttentionTest : public PtyPairTest {
 public:  // for the cases' own steps
  // Waits (at most ten seconds: a busy machine may be slow) for the
  // arrival signal to set the flag, without looking.
  static bool awaitAttention(const Keyboard& keyboard) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!keyboard.mayHaveKeyOrBreak()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      ::usleep(1000);
    }
    return true;
  }
  // Polls through the flag as the console does, for at most ten seconds.
  static bool awaitKey(Keyboard& keyboard) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(keyboard.mayHaveKeyOrBreak() && keyboard.keyPending())) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      ::usleep(1000);
    }
    return true;
  }
  // The keyboard's clock, moved by the test only.
  Clock clock() {
    return [this] {
      if (duringLook_) std::exchange(duringLook_, nullptr)();
      return now_;
    };
  }

  std::int64_t now_ = 1000;
  // Run at the next reading of the clock, which is inside a look.
  std::function<void()> duringLook_;
};

// Each thing a look leaves behind keeps the flag set for every later look,
// until it is gone; then one look clears the flag, so that a quiet terminal
// costs the console one flag test per check.
TEST_F(KeyboardAttentionTest, TheWordStaysSetWhileAnythingIsLeftAndClearsAfterwards) {
  struct Case {
    const char* name;
    std::function<void(KeyboardAttentionTest&, Keyboard&)> bring;
    std::function<void(KeyboardAttentionTest&, Keyboard&)> settle;
  };
  const auto takeAllKeys = [](KeyboardAttentionTest&, Keyboard& keyboard) {
    while (keyboard.mayHaveKeyOrBreak() && keyboard.keyPending()) (void)keyboard.takeKey();
  };
  ForegroundSetByTest* terminal = nullptr;
  const Case kCases[] = {
      {"a key typed", [](auto& t, Keyboard&) { t.type("k"); }, takeAllKeys},
      {"an ESC held for its sequence", [](auto& t, Keyboard&) { t.type("\x1b"); },
       [&takeAllKeys](auto& t, Keyboard& keyboard) {
         t.now_ += KeyDecoder::kSequenceWaitMilliseconds + 1;
         ASSERT_TRUE(keyboard.mayHaveKeyOrBreak() && keyboard.keyPending()) << "the ESC key once its wait passed";
         takeAllKeys(t, keyboard);
       }},
      {"the break key", [](auto& t, Keyboard&) { t.type("\x1c"); },
       [](auto&, Keyboard& keyboard) {
         ASSERT_TRUE(keyboard.breakRequested());
         keyboard.clearBreak();
       }},
      {"keys set aside in the background, then a return to the foreground",
       [&terminal](auto& t, Keyboard& keyboard) {
         terminal->foreground = false;
         ASSERT_FALSE(terminal->inForeground());
         t.type("ls");
         ASSERT_TRUE(awaitAttention(keyboard));
         for (int i = 0; i < 3; ++i) lookAsTheConsole(keyboard);
         ASSERT_FALSE(keyboard.mayHaveKeyOrBreak()) << "nothing is read in the background";
         terminal->foreground = true;
         ASSERT_TRUE(terminal->inForeground());
       },
       takeAllKeys},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    [&] {
      TerminalSession session(slave_, false);
      ForegroundSetByTest foreground(session);
      terminal = &foreground;
      TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), foreground, clock());
      EXPECT_TRUE(keyboard.mayHaveKeyOrBreak()) << "the first look reads what is already there";
      lookAsTheConsole(keyboard);
      ASSERT_FALSE(keyboard.mayHaveKeyOrBreak()) << "nothing typed";
      c.bring(*this, keyboard);
      ASSERT_TRUE(awaitAttention(keyboard));
      for (int i = 0; i < 3; ++i) {
        lookAsTheConsole(keyboard);
        EXPECT_TRUE(keyboard.mayHaveKeyOrBreak()) << "look " << i;
      }
      c.settle(*this, keyboard);
      lookAsTheConsole(keyboard);
      EXPECT_FALSE(keyboard.mayHaveKeyOrBreak()) << "once it is gone";
      EXPECT_FALSE(keyboard.keyPending());
      EXPECT_FALSE(keyboard.breakRequested());
    }();
  }
}

// Whatever may have made something arrive sets the flag for the next look,
// which clears it again when nothing came.
TEST_F(KeyboardAttentionTest, AResumeOrTheEndOfAWaitSetsTheWordForOneLook) {
  const struct {
    const char* name;
    std::function<void(Keyboard&)> happen;
  } kCases[] = {
      {"a resume", [](Keyboard&) { ASSERT_EQ(std::raise(SIGCONT), 0); }},
      {"a wait for input that timed out", [](Keyboard& keyboard) { keyboard.waitForInput(1); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TerminalSession session(slave_, false);
    TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session, clock());
    lookAsTheConsole(keyboard);
    ASSERT_FALSE(keyboard.mayHaveKeyOrBreak());
    c.happen(keyboard);
    EXPECT_TRUE(keyboard.mayHaveKeyOrBreak());
    lookAsTheConsole(keyboard);
    EXPECT_FALSE(keyboard.mayHaveKeyOrBreak());
  }
}

// A signal that comes while the keyboard looks (here, while it decodes a
// byte that makes no key) is still seen by the next check.
TEST_F(KeyboardAttentionTest, ASignalDuringALookIsNotLost) {
  const struct {
    const char* name;
    std::function<void(KeyboardAttentionTest&)> arrive;
    bool bringsKey;
  } kCases[] = {
      {"keys arrive",
       [](KeyboardAttentionTest& t) {
         t.type("z");
         std::raise(SIGIO);  // now, not when the terminal gets round to it
       },
       true},
      {"the run is resumed", [](KeyboardAttentionTest&) { std::raise(SIGCONT); }, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    [&] {
      TerminalSession session(slave_, false);
      TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session, clock());
      lookAsTheConsole(keyboard);
      ASSERT_FALSE(keyboard.mayHaveKeyOrBreak());
      type("\xff");  // a byte no key starts with: the look leaves nothing of it
      ASSERT_TRUE(awaitAttention(keyboard));
      duringLook_ = [this, &c] { c.arrive(*this); };
      ASSERT_TRUE(keyboard.mayHaveKeyOrBreak());
      EXPECT_FALSE(keyboard.breakRequested());
      ASSERT_FALSE(duringLook_) << "the arrival came during the look";
      EXPECT_TRUE(keyboard.mayHaveKeyOrBreak());
      if (c.bringsKey) {
        ASSERT_TRUE(awaitKey(keyboard));
        EXPECT_EQ(keyboard.takeKey(), (KeyPress{'z', 0}));
      }
    }();
  }
}

// A file gives no arrival signal: the flag stays set while it is read on,
// and clears only once its end is read and its keys are taken. Its first
// read (a whole chunk of bytes that make no key) leaves only the reader's
// wish to look again.
TEST(KeyboardAttentionFileTest, AReaderWithoutTheSignalKeepsTheWordUntilItsEnd) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::string text = std::string(4096, '\xff') + "ab";
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
  std::fflush(file);
  std::rewind(file);
  const auto session = TerminalSession::withoutTerminal(::fileno(file));
  ASSERT_EQ(session->keyArrivals(), nullptr);
  TerminalKeyboard keyboard(session->keysDescriptor(), nullptr, *session);
  lookAsTheConsole(keyboard);
  for (const KeyPress key : {KeyPress{'a', 0}, KeyPress{'b', 0}}) {
    ASSERT_TRUE(keyboard.mayHaveKeyOrBreak() && keyboard.keyPending());
    EXPECT_EQ(keyboard.takeKey(), key);
  }
  EXPECT_TRUE(keyboard.mayHaveKeyOrBreak()) << "its end is not read yet";
  for (int i = 0; i < 3 && keyboard.mayHaveKeyOrBreak(); ++i) lookAsTheConsole(keyboard);
  EXPECT_FALSE(keyboard.mayHaveKeyOrBreak());
  EXPECT_TRUE(keyboard.inputEnded());
  std::fclose(file);
}

}  // namespace
}  // namespace dorvane::platform

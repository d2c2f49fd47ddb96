/*
 * Runs the stream keyboard on real descriptors: a pipe, a regular file, the null device and a
 * closed one. Each case takes the descriptor and the arrival flag from a session without a
 * terminal, so the session's key notice is exercised along with the keyboard. The session is
 * declared first and so outlives the keyboard that uses its flag.
 */
#include "platform/terminal/stream_keyboard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal/terminal_session.h"

namespace dorvane::platform {
namespace {

// Stops when no key is waiting, which on an open pipe does not mean that the input has ended.
std::string takeAll(Keyboard& keyboard) {
  std::string keys;
  while (keyboard.keyPending()) {
    const KeyPress key = keyboard.takeKey();
    EXPECT_EQ(key.scanCode, 0);
    keys += static_cast<char>(key.character);
  }
  return keys;
}

// The explicit length keeps the NUL and what follows it. ESC [ A, an arrow key on many terminals,
// has to arrive as three separate keys.
const std::string kBytes("ab\x1c\x1b[A\0\r", 8);

TEST(StreamKeyboardTest, PipeBytesAreKeysInOrderUntilItsEnd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Compared after the inner block, when the session is gone and has to have put the descriptor's
  // flags back.
  const int flagsBefore = ::fcntl(fds[0], F_GETFL);
  {
    const auto session = TerminalSession::withoutTerminal(fds[0]);
    StreamKeyboard keyboard(session->keysDescriptor(), session->keyArrivals());
    EXPECT_FALSE(keyboard.keyPending());
    // An empty pipe whose write end is open has no key yet, but it has not ended either.
    EXPECT_FALSE(keyboard.inputEnded());
    ASSERT_EQ(::write(fds[1], kBytes.data(), kBytes.size()), static_cast<ssize_t>(kBytes.size()));
    // Arrival is signalled; the keyboard looks only then.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!keyboard.keyPending() && std::chrono::steady_clock::now() < giveUp) keyboard.waitForInput(10);
    EXPECT_EQ(takeAll(keyboard), kBytes);
    EXPECT_FALSE(keyboard.breakRequested()) << "no break key without a terminal";
    ::close(fds[1]);
    // The end shows only once the write end is closed. The time limit turns an end that is never
    // noticed into a failed expectation instead of a hang.
    const auto endBy = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!keyboard.inputEnded() && std::chrono::steady_clock::now() < endBy) keyboard.waitForInput(10);
    EXPECT_TRUE(keyboard.inputEnded());
  }
  EXPECT_EQ(::fcntl(fds[0], F_GETFL), flagsBefore);
  ::close(fds[0]);
}

TEST(StreamKeyboardTest, FileIsReadToItsEndWithoutSignals) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string bytes;
  // The repeating alphabet makes bytes out of order visible, which a run of one letter would hide.
  for (int i = 0; i < 10'000; ++i) bytes += static_cast<char>('A' + i % 26);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
  // The keyboard reads the descriptor, not the stream: the bytes have to leave stdio's buffer, and
  // the file offset has to return to the start.
  std::fflush(file);
  std::rewind(file);
  const auto session = TerminalSession::withoutTerminal(::fileno(file));
  StreamKeyboard keyboard(session->keysDescriptor(), session->keyArrivals());
  for (int sig : {SIGIO, SIGTERM}) {
    struct sigaction action {};
    ::sigaction(sig, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << "a file leaves nothing to put back: " << sig;
  }
  // No waiting here, unlike with the pipe: keyPending itself has to go on reading until the file
  // ends.
  EXPECT_EQ(takeAll(keyboard), bytes);
  EXPECT_TRUE(keyboard.inputEnded());
  std::fclose(file);
}

TEST(StreamKeyboardTest, NullDeviceAndClosedDescriptorHaveEnded) {
  const int null = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  {
    const auto session = TerminalSession::withoutTerminal(null);
    StreamKeyboard keyboard(session->keysDescriptor(), session->keyArrivals());
    EXPECT_TRUE(keyboard.inputEnded());
  }
  ::close(null);
  // The number now names a closed descriptor, which has to count as ended input rather than as an
  // error.
  const auto session = TerminalSession::withoutTerminal(null);
  StreamKeyboard closed(session->keysDescriptor(), session->keyArrivals());
  EXPECT_FALSE(closed.keyPending());
  EXPECT_TRUE(closed.inputEnded());
  closed.waitForInput(1000);  // returns at once
  EXPECT_THROW((void)closed.takeKey(), std::logic_error) << "takeKey only after keyPending";
}

}  // namespace
}  // namespace dorvane::platform

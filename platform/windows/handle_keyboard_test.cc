// Keys with no console: standard input's bytes, from a pipe or a file.
#include "platform/windows/handle_keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/scratch_directory.h"

namespace dorvane::platform {
namespace {

void send(HANDLE pipe, const std::string& bytes) {
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ASSERT_EQ(written, bytes.size());
}

TEST(HandleKeyboard, APipesBytesAreKeysInOrderUntilItsWriterHasGone) {
  HANDLE reader = INVALID_HANDLE_VALUE;
  HANDLE writer = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  HandleKeyboard keyboard(reader);
  // PeekNamedPipe reports 0 bytes, so keyPending returns without a read, which would block while
  // the writer is open.
  EXPECT_FALSE(keyboard.keyPending()) << "nothing written yet, and no wait";
  EXPECT_FALSE(keyboard.inputEnded());
  send(writer, std::string("y\x1b\x03", 3));
  // This one look reads all three bytes into the queue, and the takeKey calls draw from it; the
  // scan code is 0 as a byte carries none.
  ASSERT_TRUE(keyboard.keyPending());
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{'y', 0}));
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{27, 0}));
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{3, 0})) << "Ctrl+C's byte is a key";
  send(writer, "nn");
  keyboard.discardPending();
  EXPECT_FALSE(keyboard.keyPending());
  ::CloseHandle(writer);
  // A look says nothing about the end; the read of the wait tells it.
  keyboard.waitForInput(0);
  // With the writer closed the look fails, which only clears peekable_; waitForInput then goes on
  // to ReadFile, whose failure sets ended_.
  EXPECT_TRUE(keyboard.inputEnded());
  EXPECT_FALSE(keyboard.breakRequested());
  ::CloseHandle(reader);
}

TEST(HandleKeyboard, AFilesBytesAreAllThereAndThenTheInputEnds) {
  ScratchDirectory dir;
  dir.writeFile("KEYS", "xN");
  HANDLE file = ::CreateFileA("KEYS", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  HandleKeyboard keyboard(file);
  ASSERT_TRUE(keyboard.keyPending());
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{'x', 0}));
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{'N', 0}));
  // A file is not looked into: the first keyPending asked for up to 512 bytes and got 2, and
  // inputEnded, finding the queue empty, reads again, gets 0 bytes and sees ended_ set.
  EXPECT_TRUE(keyboard.inputEnded());
  ::CloseHandle(file);
  // An invalid handle ends the input in the constructor, so nothing is ever read from it.
  HandleKeyboard none(INVALID_HANDLE_VALUE);
  EXPECT_TRUE(none.inputEnded());
}

}  // namespace
}  // namespace dorvane::platform

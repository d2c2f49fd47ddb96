// The console display and keyboard on a real console: the test program runs
// in a terminal (a pseudo-terminal that wine makes the console), reads the
// console's cells back and feeds it input events. Skipped without a console.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/windows/console_display.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_state.h"
#include "platform/windows/text_display.h"

namespace dorvane::platform {
namespace {

// CONIN$ and CONOUT$ name the process's console even where the standard handles are redirected.
// Both accesses are asked for because the tests read cells back from the screen and write events
// into the input. Without a console the result is INVALID_HANDLE_VALUE.
HANDLE openConsole(const char* name) {
  return ::CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// The handles are opened by the member initialisers, before SetUp, which can then skip the test if
// either is missing. TearDown runs after a skip too, so it checks each handle before closing it.
class OnTheConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (screen_ == INVALID_HANDLE_VALUE || input_ == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console";
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen_, &info));
    top_ = info.srWindow.Top;
    left_ = info.srWindow.Left;
    // Whatever the terminal sent at its start (its end of input, as a key)
    // is taken in only while the console is waited on: let it come, then
    // drop it.
    for (int i = 0; i < 3; ++i) {
      ::WaitForSingleObject(input_, 30);
      ::FlushConsoleInputBuffer(input_);
    }
  }
  void TearDown() override {
    if (input_ != INVALID_HANDLE_VALUE) ::CloseHandle(input_);
    if (screen_ != INVALID_HANDLE_VALUE) ::CloseHandle(screen_);
  }

  // The cells of one row of the window, as the console holds them.
  std::wstring rowText(int row, int columns = kScreenColumns) {
    // The string gets its full length first, as the call writes straight into its storage and does
    // not grow it.
    std::wstring text(static_cast<std::size_t>(columns), L' ');
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(columns),
                                  COORD{left_, static_cast<SHORT>(top_ + row - 1)}, &read);
    return text;
  }
  WORD attributeAt(int row, int column) {
    WORD attribute = 0;
    DWORD read = 0;
    ::ReadConsoleOutputAttribute(screen_, &attribute, 1,
                                 COORD{static_cast<SHORT>(left_ + column - 1), static_cast<SHORT>(top_ + row - 1)},
                                 &read);
    return attribute;
  }
  COORD cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen_, &info);
    // The reverse of the mapping in rowText and attributeAt: a cursor at buffer column left_ + 4
    // is window column 5.
    return COORD{static_cast<SHORT>(info.dwCursorPosition.X - left_ + 1),
                 static_cast<SHORT>(info.dwCursorPosition.Y - top_ + 1)};
  }
  static void put(ScreenGrid& grid, int row, int column, std::string_view text, std::uint8_t attribute) {
    for (const char c : text) grid.at(row, column++) = Cell{static_cast<std::uint8_t>(c), attribute};
    grid.markChanged(row);
  }
  // An ASSERT here leaves only this helper, not the test that called it, though the failure is
  // still recorded.
  void type(const std::vector<INPUT_RECORD>& events) {
    DWORD written = 0;
    ASSERT_TRUE(::WriteConsoleInputA(input_, events.data(), static_cast<DWORD>(events.size()), &written));
    ASSERT_EQ(written, events.size());
  }
  static INPUT_RECORD key(bool down, WORD virtualKey, WORD scanCode, char character) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    record.Event.KeyEvent.wVirtualScanCode = scanCode;
    record.Event.KeyEvent.uChar.AsciiChar = character;
    return record;
  }

  HANDLE screen_ = openConsole("CONOUT$");
  HANDLE input_ = openConsole("CONIN$");
  SHORT top_ = 0;
  SHORT left_ = 0;
};

TEST_F(OnTheConsole, TheGridGoesIntoTheWindowsCellsWithItsColoursAndCursor) {
  ConsoleDisplay display(screen_, nullptr, false);
  ASSERT_GE(display.rows(), 2);
  ScreenGrid grid(display.rows());
  put(grid, 1, 1, " DORVANE 0.1 ", 0x4F);
  // The first text has 13 characters, so this one follows it at column 14, and together they make
  // the 26 read back below.
  put(grid, 1, 14, "  USERLOG.BBS", 0x30);
  put(grid, 2, 1, std::string("A\rB\x07", 4), 0x07);
  grid.cursorRow = 2;
  grid.cursorColumn = 5;
  display.flush(grid);
  EXPECT_EQ(rowText(1).substr(0, 26), L" DORVANE 0.1   USERLOG.BBS");
  EXPECT_EQ(attributeAt(1, 1), 0x4F);
  EXPECT_EQ(attributeAt(1, 14), 0x30);
  // The literal is split because B is a hex digit: in one piece, \x266AB would be read as a single
  // escape.
  EXPECT_EQ(rowText(2).substr(0, 4), std::wstring(L"A\x266A"
                                                  L"B\x2022"))
      << "control codes show as glyphs";
  EXPECT_EQ(cursor().X, 5);
  EXPECT_EQ(cursor().Y, 2);
  CONSOLE_CURSOR_INFO shown{};
  ASSERT_TRUE(::GetConsoleCursorInfo(screen_, &shown));
  EXPECT_TRUE(shown.bVisible);
}

TEST_F(OnTheConsole, OnlyChangedRowsAreWrittenAndUpdatesArePaced) {
  ConsoleDisplay display(screen_, nullptr, false);
  ScreenGrid grid(display.rows());
  display.flush(grid);
  // A cell changed behind the display's back stays: its row is not redrawn.
  DWORD written = 0;
  ::WriteConsoleOutputCharacterA(screen_, "Z", 1, COORD{left_, static_cast<SHORT>(top_ + 1)}, &written);
  put(grid, 1, 1, "first", 0x07);
  display.update(grid);  // within a frame of the flush: held back
  EXPECT_EQ(rowText(1).substr(0, 5), L"     ");
  display.flush(grid);
  EXPECT_EQ(rowText(1).substr(0, 5), L"first");
  EXPECT_EQ(rowText(2).substr(0, 1), L"Z");
  ::Sleep(2 * ConsoleDisplay::kFrameMilliseconds);
  put(grid, 1, 1, "again", 0x07);
  display.update(grid);  // a frame later: shown
  EXPECT_EQ(rowText(1).substr(0, 5), L"again");
}

TEST_F(OnTheConsole, TheConsoleIsHandedBackAsItWasFoundAtTheEnd) {
  ::SetConsoleOutputCP(850);
  ::SetConsoleCP(850);
  ::SetConsoleTextAttribute(screen_, 0x1E);
  ::SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  // Code page 850 and the three input flags above differ from what ConsoleState sets, 437 and mode
  // 0, so a missing restore shows in the checks after the block.
  const CONSOLE_CURSOR_INFO before{50, TRUE};
  ::SetConsoleCursorInfo(screen_, &before);
  {
    // The display is handed the ConsoleState, so both are gone by the end of the block, and the
    // state's destructor has restored the console by then at the latest.
    ConsoleDisplay display(screen_, std::make_unique<ConsoleState>(input_, screen_), false);
    EXPECT_EQ(::GetConsoleOutputCP(), 437u);
    EXPECT_EQ(::GetConsoleCP(), 437u);
    DWORD mode = 0;
    ASSERT_TRUE(::GetConsoleMode(input_, &mode));
    EXPECT_EQ(mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
    ScreenGrid grid(display.rows());
    display.finish(grid);
  }
  EXPECT_EQ(::GetConsoleOutputCP(), 850u);
  EXPECT_EQ(::GetConsoleCP(), 850u);
  DWORD mode = 0;
  ASSERT_TRUE(::GetConsoleMode(input_, &mode));
  EXPECT_EQ(mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT),
            DWORD{ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT});
  CONSOLE_CURSOR_INFO after{};
  ASSERT_TRUE(::GetConsoleCursorInfo(screen_, &after));
  EXPECT_EQ(after.dwSize, before.dwSize);
  EXPECT_TRUE(after.bVisible);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen_, &info));
  // The console outlives the test, so the colour and code pages set at its start are replaced
  // afterwards for the tests that follow.
  EXPECT_EQ(info.wAttributes, 0x1E);
  ::SetConsoleTextAttribute(screen_, 0x07);
  ::SetConsoleOutputCP(437);
  ::SetConsoleCP(437);
}

// A window narrower than 80 columns gets the screen's text: what stands
// before the cursor before the program waits for a key, the rest at the end.
TEST_F(OnTheConsole, TheTextOfTheScreenGoesToTheConsoleWhereItsCellsCannot) {
  ::FillConsoleOutputCharacterA(screen_, ' ', 80 * 6, COORD{left_, static_cast<SHORT>(top_ + 9)}, nullptr);
  ::SetConsoleCursorPosition(screen_, COORD{left_, static_cast<SHORT>(top_ + 9)});
  // The cursor was put at window row 10, and the text starts there: grid row 1 lands on row 10,
  // grid row 3 on 12 and grid row 4 on 13.
  const std::unique_ptr<TextDisplay> display = TextDisplay::toConsole(screen_, nullptr);
  ScreenGrid grid(display->rows());
  put(grid, 1, 1, " DORVANE 0.1 ", 0x4F);
  put(grid, 3, 1, "Overwrite USERLOG.BBS? (y/n) ", 0x07);
  grid.cursorRow = 3;
  // The question has 29 characters with its trailing blank, so the cursor stands just after it at
  // column 30, where the answer goes too.
  grid.cursorColumn = 30;
  display->flush(grid);
  EXPECT_EQ(rowText(10).substr(0, 13), L" DORVANE 0.1 ");
  EXPECT_EQ(rowText(12).substr(0, 30), L"Overwrite USERLOG.BBS? (y/n)  ");
  EXPECT_EQ(cursor().X, 30) << "the question waits at its end";
  put(grid, 3, 30, "Yes", 0x07);
  // Byte 0x0D is text in a cell here, so it has to come out as the note glyph and not return the
  // cursor.
  put(grid, 4, 1, std::string("Record 1 \x0d", 10), 0x07);
  display->finish(grid);
  EXPECT_EQ(rowText(12).substr(0, 32), L"Overwrite USERLOG.BBS? (y/n) Yes");
  EXPECT_EQ(rowText(13).substr(0, 10), std::wstring(L"Record 1 \x266A"));
}

TEST_F(OnTheConsole, AConsoleThatClosesIsPutBackBeforeTheSystemEndsTheProgram) {
  ::SetConsoleOutputCP(850);
  ConsoleState state(input_, screen_);
  ASSERT_EQ(::GetConsoleOutputCP(), 437u);
  EXPECT_FALSE(ConsoleState::onControlEvent(CTRL_CLOSE_EVENT)) << "left to the system, which ends the program";
  // The handler's restore() has set restored_, so the destructor at the end of the test does
  // nothing more to the code pages and the 437 set next stays.
  EXPECT_EQ(::GetConsoleOutputCP(), 850u);
  ::SetConsoleOutputCP(437);
}

TEST_F(OnTheConsole, InputEventsAreTakenInOrderWithoutWaiting) {
  ConsoleState state(input_, INVALID_HANDLE_VALUE);
  ConsoleKeyboard keyboard(input_);
  EXPECT_FALSE(keyboard.keyPending());
  // Five events, three keys: the release and the lone Shift give nothing, and Escape comes without
  // a character, yet is expected as 27.
  type({key(true, VK_ESCAPE, 1, 0), key(false, VK_ESCAPE, 1, 0), key(true, VK_SHIFT, 42, 0), key(true, 'Y', 21, 'Y'),
        key(true, VK_F1, 59, 0)});
  keyboard.waitForInput(100);
  ASSERT_TRUE(keyboard.keyPending());
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{27, 1}));
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{'Y', 21}));
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{0, 59}));
  EXPECT_FALSE(keyboard.keyPending());
  EXPECT_FALSE(keyboard.inputEnded());

  type({key(true, 'N', 49, 'n'), key(true, 'N', 49, 'n')});
  keyboard.waitForInput(100);
  keyboard.discardPending();
  keyboard.waitForInput(0);
  EXPECT_FALSE(keyboard.keyPending());
}

}  // namespace
}  // namespace dorvane::platform

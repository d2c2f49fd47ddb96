#include "platform/terminal/memory_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/terminal/terminal_output_test_support.h"
#include "platform/terminal/terminal_session.h"

namespace dorvane::platform {
namespace {

void put(ScreenGrid& grid, int row, int column, std::string_view text) {
  for (char c : text) grid.at(row, column++).character = static_cast<std::uint8_t>(c);
}

TEST(MemoryDisplayTest, PutsTheUsedRowsOutAsTextOnce) {
  ScreenGrid grid(MemoryDisplay::kRows);
  put(grid, 1, 1, "HELLO");
  put(grid, 3, 2, std::string_view("A\0B  \0", 6));
  put(grid, 4, 1, "\xB0\x0D");
  grid.at(4, 80).character = 0xDB;
  grid.at(4, 80).attribute = 0x4F;
  auto output = std::make_unique<StringOutput>();
  StringOutput& sent = *output;
  MemoryDisplay display(std::move(output));
  EXPECT_EQ(display.rows(), 25);
  display.update(grid);
  display.flush(grid);
  EXPECT_EQ(sent.sends(), 0);
  display.finish(grid);
  display.finish(grid);
  EXPECT_EQ(sent.sends(), 1);
  EXPECT_EQ(sent.take(), "HELLO\n\n A B\n░♪" + std::string(77, ' ') + "█\n");
}

// On a terminal that cannot be drawn on, each row goes out once the cursor
// has left it, and the text so far before a key is awaited, so that the
// question shows; the end adds only the rest.
TEST(MemoryDisplayTest, OnATerminalRowsShowAsTheyFinishAndTheQuestionWhileAKeyIsAwaited) {
  ScreenGrid grid(MemoryDisplay::kRows);
  put(grid, 1, 1, "BANNER");
  put(grid, 3, 1, "Reading A.BBS: 7");
  grid.cursorRow = 3;
  grid.cursorColumn = 17;
  auto output = std::make_unique<StringOutput>();
  StringOutput& sent = *output;
  MemoryDisplay display(std::move(output), GlyphTable::utf8(), true);
  display.update(grid);
  EXPECT_EQ(sent.take(), "BANNER\n\n") << "the rows above the cursor";
  put(grid, 3, 16, "9 records found.");
  display.update(grid);
  EXPECT_EQ(sent.sends(), 1) << "nothing while the cursor stays on its row";
  put(grid, 4, 1, "Overwrite? (y/n) ");
  grid.cursorRow = 4;
  grid.cursorColumn = 18;
  display.update(grid);
  EXPECT_EQ(sent.take(), "Reading A.BBS: 9 records found.\n");
  display.flush(grid);
  display.flush(grid);
  EXPECT_EQ(sent.take(), "Overwrite? (y/n) ");
  put(grid, 4, 18, "Yes");
  put(grid, 5, 1, "\x82");
  display.finish(grid);
  EXPECT_EQ(sent.take(), "Yes\né\n");
  EXPECT_EQ(sent.sends(), 4);
}

// An output on a terminal: it takes nothing while `taking` is clear, and
// refuses every send with `refusal` once that is set.
class TerminalLikeOutput final : public TerminalOutput {
 public:
  void send(std::string_view bytes) override {
    if (refusal != 0) throw std::system_error(refusal, std::generic_category(), "refused");
    text.append(bytes);
  }
  bool ready() override { return taking; }
  void drain(const std::function<void()>& /*whileWaiting*/) override { ++drains; }

  std::string text;
  bool taking = true;
  int refusal = 0;
  int drains = 0;
};

struct LosableTerminal final : TerminalHandle {
  void terminalLost() override { lost = true; }
  bool lost = false;
};

// On a terminal, nothing waits for a terminal that takes nothing: the text
// goes out with the next that it takes, and only the end drains it. A
// terminal that is gone lets the run go on, with nothing more sent.
TEST(MemoryDisplayTest, OnATerminalNothingWaitsAndAGoneTerminalLetsTheRunGoOn) {
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone);
    ScreenGrid grid(MemoryDisplay::kRows);
    put(grid, 1, 1, "BANNER");
    grid.cursorRow = 3;
    auto output = std::make_unique<TerminalLikeOutput>();
    TerminalLikeOutput& sent = *output;
    LosableTerminal terminal;
    MemoryDisplay display(std::move(output), GlyphTable::utf8(), true, terminal);
    sent.taking = false;
    display.update(grid);
    display.flush(grid);
    EXPECT_EQ(sent.text, "") << "the terminal has not taken the last text";
    sent.taking = true;
    display.flush(grid);
    EXPECT_EQ(sent.text, "BANNER\n\n") << "what waited, with the next";
    sent.refusal = gone ? EIO : 0;
    put(grid, 3, 1, "Done");
    grid.cursorRow = 4;
    EXPECT_NO_THROW(display.update(grid));
    EXPECT_EQ(terminal.lost, gone);
    sent.refusal = 0;
    display.finish(grid);
    EXPECT_EQ(sent.text, gone ? "BANNER\n\n" : "BANNER\n\nDone\n");
    EXPECT_EQ(sent.drains, gone ? 0 : 1);
  }
}

TEST(MemoryDisplayTest, BlankScreenGivesNoText) {
  ScreenGrid grid(25);
  grid.at(25, 1).character = 0;
  EXPECT_EQ(screenText(grid), "");
  grid.at(25, 1).character = '.';
  std::string expected(24, '\n');
  expected += ".\n";
  EXPECT_EQ(screenText(grid), expected);
}

// What an ending signal puts out with no terminal, in a child that traces
// to a pipe and dies of SIGTERM.
std::string textOfSignalEnding(ScreenGrid& grid, const GlyphTable& glyphs) {
  int ends[2];
  if (::pipe(ends) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    std::unique_ptr<TerminalSession> session = TerminalSession::withoutTerminal(-1);
    session->traceSignalsTo(ends[1], MemoryDisplay::kRows, glyphs);
    session->showGrid(&grid);
    std::raise(SIGTERM);
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  return text;
}

// The text an ending signal puts out is the text of the normal end, in the
// glyphs of the locale, from the room the session reserves.
TEST(SignalTraceTest, ASignalPutsOutTheTextOfTheNormalEnd) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> rows;  // row, text from column 1
  };
  const Case cases[] = {
      {"blank", {}},
      {"banner and a row", {{1, " DORVANE 0.1   USERLOG.BBS Merging Utility"}, {3, "Record 7  ALICE"}}},
      {"NUL cells and trailing blanks", {{2, std::string("A\0B  \0", 6)}, {25, "last"}}},
      {"full rows of code page glyphs", {{1, std::string(80, '\xB0')}, {2, std::string(80, '\x01')}}},
  };
  const GlyphTable ascii = GlyphTable::forCodeset("ANSI_X3.4-1968");  // transliterated glyphs
  for (const GlyphTable* glyphs : {&GlyphTable::utf8(), &ascii}) {
    for (const Case& c : cases) {
      ScreenGrid grid(MemoryDisplay::kRows);
      for (const auto& [row, text] : c.rows) put(grid, row, 1, text);
      EXPECT_EQ(textOfSignalEnding(grid, *glyphs), screenText(grid, glyphs->glyphOf())) << c.what;
    }
  }
}

// With no terminal the quiet point only publishes the grid for the signal
// trace: after the first one the console may pass the rest over, and the
// grid stays published until the end takes it back. On a terminal every
// quiet point is taken.
TEST(MemoryDisplayTest, WithNoTerminalOnlyTheFirstQuietPointActs) {
  // The session's side: the grid an ending signal would put out.
  struct Traced final : TerminalHandle {
    void showGrid(ScreenGrid* grid) override { shown = grid; }
    ScreenGrid* shown = nullptr;
  } traced;
  ScreenGrid grid(MemoryDisplay::kRows);
  MemoryDisplay display(std::make_unique<StringOutput>(), GlyphTable::utf8(), false, traced);
  EXPECT_TRUE(display.updateMayAct());
  display.update(grid);
  EXPECT_FALSE(display.updateMayAct());
  EXPECT_EQ(traced.shown, &grid);
  display.flush(grid);
  EXPECT_FALSE(display.updateMayAct());
  EXPECT_EQ(traced.shown, &grid);
  display.finish(grid);
  EXPECT_TRUE(display.updateMayAct()) << "a quiet point after the end publishes the grid again, as before";
  EXPECT_EQ(traced.shown, nullptr);

  MemoryDisplay onTerminal(std::make_unique<StringOutput>(), GlyphTable::utf8(), true);
  onTerminal.update(grid);
  onTerminal.update(grid);
  EXPECT_TRUE(onTerminal.updateMayAct());
}

TEST(SignalTraceDeathTest, ASignalPutsOutTheShownGrid) {
  EXPECT_EXIT(
      {
        static ScreenGrid grid(MemoryDisplay::kRows);
        put(grid, 3, 1, "Record 8  BOB  ");
        std::unique_ptr<TerminalSession> session = TerminalSession::withoutTerminal(-1);
        session->traceSignalsTo(2, MemoryDisplay::kRows, GlyphTable::utf8());
        session->showGrid(&grid);
        std::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "^\n\nRecord 8  BOB\n$");
}

}  // namespace
}  // namespace dorvane::platform

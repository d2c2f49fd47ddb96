#include "platform/terminal/terminal_display.h"

#include "platform/terminal/terminal_output_test_support.h"
#include "platform/terminal/terminal_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace dorvane::platform {
namespace {

const std::string kFirstFrameStart = "\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
const std::string kHide = "\x1b[?25l";
const std::string kShow = "\x1b[?25h";

// A terminal whose foreground the test sets, as the session answers: a
// return to the foreground owes the whole screen and counts.
class TestTerminal final : public TerminalHandle {
 public:
  bool inForeground() override {
    if (foreground && !wasForeground) {
      redraw = true;
      ++returns;
    }
    wasForeground = foreground;
    return foreground;
  }
  bool takeRedraw() override { return std::exchange(redraw, false); }
  void requestRedraw() override { redraw = true; }
  void terminalLost() override { lost = true; }
  // The frame timer, where the test gives one (`timer`): a start tells that
  // its passing will set the flag, unless the timer is refused, as the
  // host's can be; pass() lets the frame time pass as its signal does, and
  // `due` tells whether it has since the last start.
  bool startFrameTimer(std::int64_t /*milliseconds*/, std::atomic<bool>* flag) override {
    due = false;
    timerFlag = flag;
    return timer && !timerRefused;
  }
  void stopFrameTimer() override { timerFlag = nullptr; }
  void pass() {
    due = true;
    if (timerFlag != nullptr) timerFlag->store(true);
  }

  bool foreground = true;
  bool wasForeground = true;
  bool redraw = false;
  bool lost = false;
  unsigned returns = 0;
  bool timer = false;
  bool timerRefused = false;
  bool due = false;
  std::atomic<bool>* timerFlag = nullptr;
};

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TerminalDisplayTest : public ::testing::Test {
 protected:
  explicit TerminalDisplayTest(TerminalSize size = {2, 80}) : grid_(size.rows) {
    auto output = std::make_unique<StringOutput>();
    sent_ = output.get();
    display_ = std::make_unique<TerminalDisplay>(
        std::move(output), size, [this] { return now_; }, TerminalLook{}, terminal_);
  }

  void put(int row, int column, std::uint8_t character, std::uint8_t attribute = 0x07) {
    grid_.at(row, column) = Cell{character, attribute};
    grid_.markChanged(row);
  }
  // Shows the first frame and forgets its bytes.
  void settle() {
    display_->flush(grid_);
    sent_->take();
  }

  TestTerminal terminal_;
  ScreenGrid grid_;
  std::int64_t now_ = 1000;
  StringOutput* sent_ = nullptr;
  std::unique_ptr<TerminalDisplay> display_;
};

TEST_F(TerminalDisplayTest, FirstFrameClearsAndDrawsEveryCell) {
  grid_.at(1, 1).character = 'A';
  display_->update(grid_);
  EXPECT_EQ(sent_->take(), kFirstFrameStart + "\x1b[1;1H\x1b[0m\x1b[37m\x1b[40mA" + std::string(79, ' ') + "\x1b[2;1H" +
                               std::string(80, ' ') + "\x1b[1;1H" + kShow);
  EXPECT_FALSE(grid_.anyChanged());
}

TEST_F(TerminalDisplayTest, SendsOnlyTheCellsThatChanged) {
  settle();
  put(2, 5, 'x', 0x1E);
  put(2, 6, 'y', 0x1E);
  put(1, 3, ' ');  // written again unchanged: not sent
  grid_.cursorRow = 2;
  grid_.cursorColumn = 7;
  display_->flush(grid_);
  EXPECT_EQ(sent_->take(), kHide + "\x1b[2;5H\x1b[0m\x1b[93m\x1b[44mxy" + kShow);
  display_->flush(grid_);
  EXPECT_EQ(sent_->sends(), 2) << "an unchanged grid sends nothing";
}

TEST_F(TerminalDisplayTest, CursorMoveAloneSendsOnlyThePlacement) {
  settle();
  grid_.cursorRow = 2;
  grid_.cursorColumn = 0;  // pending wrap: shown in column 1 of the row
  display_->flush(grid_);
  EXPECT_EQ(sent_->take(), "\x1b[2;1H");
}

TEST(TerminalColoursTest, MapsThePcPaletteToTerminalColours) {
  const struct {
    std::uint8_t attribute;
    std::string colours;
  } kCases[] = {
      {0x07, "\x1b[0m\x1b[37m\x1b[40m"},        {0x30, "\x1b[0m\x1b[30m\x1b[46m"},
      {0x4F, "\x1b[0m\x1b[97m\x1b[41m"},        {0x1E, "\x1b[0m\x1b[93m\x1b[44m"},
      {0x61, "\x1b[0m\x1b[34m\x1b[43m"},        {0x8C, "\x1b[0m\x1b[91m\x1b[40m\x1b[5m"},
      {0xF8, "\x1b[0m\x1b[90m\x1b[47m\x1b[5m"}, {0x52, "\x1b[0m\x1b[32m\x1b[45m"},
  };
  for (const auto& c : kCases) {
    ScreenGrid grid(1);
    for (int column = 1; column <= kScreenColumns; ++column) grid.at(1, column).attribute = c.attribute;
    auto output = std::make_unique<StringOutput>();
    StringOutput& sent = *output;
    TerminalDisplay display(std::move(output), {1, 80}, [] { return std::int64_t{0}; });
    display.flush(grid);
    EXPECT_EQ(sent.take(), kFirstFrameStart + "\x1b[1;1H" + c.colours + std::string(80, ' ') + "\x1b[1;1H" + kShow)
        << int{c.attribute};
  }
}

TEST_F(TerminalDisplayTest, DrawsCodePageGlyphs) {
  settle();
  const std::uint8_t kCodes[] = {0x00, 0x01, 0x0D, 0x7F, 0xB0, 0xDB};
  for (int i = 0; i < 6; ++i) put(1, 11 + i, kCodes[i], 0x0F);
  display_->flush(grid_);
  const std::string frame = sent_->take();
  EXPECT_NE(frame.find("\x1b[1;11H\x1b[0m\x1b[97m\x1b[40m ☺♪⌂░█"), std::string::npos) << frame;
}

TEST_F(TerminalDisplayTest, UpdatesWithinOneFrameAreSentTogether) {
  settle();
  put(1, 1, 'a');
  display_->update(grid_);
  now_ += 5;
  put(2, 1, 'b');
  display_->update(grid_);
  now_ += 14;
  display_->update(grid_);
  EXPECT_EQ(sent_->sends(), 1) << "held back within 20 ms";
  now_ += 1;
  display_->update(grid_);
  EXPECT_EQ(sent_->sends(), 2);
  const std::string frame = sent_->take();
  EXPECT_EQ(count(frame, "a"), 1U);
  EXPECT_EQ(count(frame, "b"), 1U);
  put(1, 2, 'c');
  display_->update(grid_);
  EXPECT_EQ(sent_->sends(), 2);
  display_->flush(grid_);
  EXPECT_EQ(sent_->sends(), 3) << "flush draws at once";
  EXPECT_EQ(count(sent_->take(), "c"), 1U);
}

TEST_F(TerminalDisplayTest, FinishLeavesTheTerminalAsFound) {
  settle();
  put(2, 80, 'z', 0x4F);
  grid_.cursorRow = 2;
  grid_.cursorColumn = 0;
  display_->finish(grid_);
  // The cursor stood before the text of the last row: the end leaves it on
  // a row of its own below, scrolled up from the terminal's last row.
  EXPECT_EQ(sent_->take(), kHide + "\x1b[2;80H\x1b[0m\x1b[97m\x1b[41mz\x1b[2;1H\x1b[0m\r\n\x1b[?7h" + kShow);
  put(1, 1, 'q');
  display_->update(grid_);
  display_->flush(grid_);
  display_->finish(grid_);
  EXPECT_EQ(sent_->sends(), 2) << "nothing after the end";
}

class NarrowTerminalTest : public TerminalDisplayTest {
 protected:
  NarrowTerminalTest() : TerminalDisplayTest({2, 40}) {}
};

TEST_F(NarrowTerminalTest, ShowsTheColumnsThatFit) {
  grid_.at(1, 41).character = 'X';
  grid_.cursorColumn = 60;
  display_->flush(grid_);
  const std::string frame = sent_->take();
  EXPECT_EQ(frame, kFirstFrameStart + "\x1b[1;1H\x1b[0m\x1b[37m\x1b[40m" + std::string(40, ' ') + "\x1b[2;1H" +
                       std::string(40, ' ') + "\x1b[1;40H" + kShow);
  put(2, 70, 'Y');
  display_->flush(grid_);
  EXPECT_EQ(sent_->sends(), 1) << "a change beyond the edge sends nothing";
}

// An output whose terminal takes nothing until the test says so.
class StalledOutput final : public TerminalOutput {
 public:
  void send(std::string_view bytes) override { text.append(bytes); }
  [[nodiscard]] bool ready() override { return taking; }
  void drain(const std::function<void()>& /*whileWaiting*/) override { ++drains; }
  std::string text;
  bool taking = true;
  int drains = 0;
};

// A terminal that has not taken the last frame gets no new one: the changes
// wait, and the frame after it carries them all; the end waits for it.
TEST_F(TerminalDisplayTest, AFrameTheTerminalHasNotTakenHoldsBackTheNext) {
  auto output = std::make_unique<StalledOutput>();
  StalledOutput& sent = *output;
  display_ = std::make_unique<TerminalDisplay>(std::move(output), TerminalSize{2, 80}, [this] { return now_; });
  display_->flush(grid_);
  sent.text.clear();
  sent.taking = false;
  put(1, 1, 'a');
  now_ += 100;
  display_->update(grid_);
  put(1, 2, 'b');
  display_->flush(grid_);
  EXPECT_EQ(sent.text, "") << "no frame while the terminal is behind";
  sent.taking = true;
  now_ += 5;
  display_->update(grid_);
  EXPECT_EQ(sent.text, "") << "the next try comes a frame later";
  now_ += kFrameMilliseconds;
  display_->update(grid_);
  EXPECT_EQ(sent.text, kHide + "ab\x1b[1;1H" + kShow) << "both changes in one frame";
  sent.taking = false;
  put(2, 1, 'c');
  display_->finish(grid_);
  EXPECT_EQ(count(sent.text, "c"), 1U) << "the last frame is drawn whatever the terminal says";
  EXPECT_EQ(sent.drains, 2) << "before the last frame and after it";
}

// After a resume or a resize the whole screen is drawn again, at the size
// the terminal has then: clipped while it is small, exact once it is back.
TEST(TerminalDisplayRedrawTest, ARedrawDrawsEveryCellAtTheNewSize) {
  ScreenGrid grid(3);
  grid.at(3, 80).character = 'Z';
  grid.at(1, 1).character = 'A';
  TerminalSize size{3, 80};
  auto output = std::make_unique<StringOutput>();
  StringOutput& sent = *output;
  TerminalLook look;
  look.readSize = [&size] { return size; };
  TestTerminal terminal;
  TerminalDisplay display(
      std::move(output), size, [] { return std::int64_t{0}; }, std::move(look), terminal);
  display.flush(grid);
  sent.take();

  size = {2, 40};
  terminal.requestRedraw();
  display.flush(grid);
  const std::string small = sent.take();
  EXPECT_EQ(small.rfind(kFirstFrameStart, 0), 0U) << small;
  EXPECT_NE(small.find("\x1b[1;1H\x1b[0m\x1b[37m\x1b[40mA" + std::string(39, ' ') + "\x1b[2;1H"), std::string::npos)
      << small;
  EXPECT_EQ(small.find('Z'), std::string::npos) << "row 3 is off the terminal";

  size = {3, 80};
  terminal.requestRedraw();
  display.flush(grid);
  const std::string back = sent.take();
  EXPECT_EQ(back.rfind(kFirstFrameStart, 0), 0U) << back;
  EXPECT_NE(back.find(std::string(79, ' ') + "Z"), std::string::npos) << back;
  display.flush(grid);
  EXPECT_EQ(sent.take(), "") << "one redraw per request";

  terminal.requestRedraw();
  display.finish(grid);
  EXPECT_EQ(sent.take().rfind(kFirstFrameStart, 0), 0U) << "a resize just before the end is drawn too";
}

// In the terminal's background nothing is drawn, however the grid changes
// and however long the wait; back in the foreground the next frame draws
// the whole screen from the grid, and Ctrl+L's request does the same.
class ForegroundRuleTest : public TerminalDisplayTest {};

TEST_F(ForegroundRuleTest, NothingIsDrawnInTheBackgroundAndAllOnTheReturn) {
  put(1, 1, 'A');
  settle();
  terminal_.foreground = false;
  const unsigned returns = terminal_.returns;
  for (int i = 0; i < 3; ++i) {
    put(1, 2, static_cast<std::uint8_t>('b' + i));
    now_ += 10 * kFrameMilliseconds;
    display_->update(grid_);
    display_->flush(grid_);
  }
  EXPECT_EQ(sent_->take(), "") << "the shell's lines stay as they are";

  terminal_.foreground = true;
  now_ += kFrameMilliseconds - 1;
  display_->update(grid_);
  EXPECT_EQ(sent_->take(), "") << "the frame's pace holds";
  now_ += 1;
  display_->update(grid_);
  const std::string back = sent_->take();
  EXPECT_EQ(back.rfind(kFirstFrameStart, 0), 0U) << back;
  EXPECT_NE(back.find("Ad"), std::string::npos) << "the grid as it is now: " << back;
  EXPECT_EQ(terminal_.returns, returns + 1) << "the return is taken in";

  terminal_.requestRedraw();  // as Ctrl+L does
  display_->flush(grid_);
  EXPECT_EQ(sent_->take().rfind(kFirstFrameStart, 0), 0U);
}

// Where the wrap at the last column cannot be turned off, the bottom right
// cell is written one column to its left and pushed into place by inserting
// its neighbour; the cursor never passes the edge, so nothing scrolls. With
// no way to insert, it is left alone.
TEST(TerminalDisplayLastCellTest, TheBottomRightCellIsPaintedWithoutScrolling) {
  const std::string kMoveToNeighbour = "\x1b[2;79H";
  const struct {
    const char* name;
    std::string insertCharacter;
    std::string insertModeOn;
    std::string insertModeOff;
    std::string lastCell;  // how the frame ends the bottom row; empty: not written
  } kCases[] = {
      {"insert-character", "\x1b[@", "", "",
       kMoveToNeighbour + "\x1b[0m\x1b[97m\x1b[41mZ" + kMoveToNeighbour + "\x1b[0m\x1b[93m\x1b[44m\x1b[@Y"},
      {"insert mode", "", "\x1b[4h", "\x1b[4l",
       kMoveToNeighbour + "\x1b[0m\x1b[97m\x1b[41mZ" + kMoveToNeighbour + "\x1b[0m\x1b[93m\x1b[44m\x1b[4hY\x1b[4l"},
      {"no insert", "", "", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TerminalLook look;
    look.capabilities.autowrapOff.clear();
    look.capabilities.autowrapOn.clear();
    look.capabilities.wrapsUnstoppably = true;
    look.capabilities.insertCharacter = c.insertCharacter;
    look.capabilities.insertModeOn = c.insertModeOn;
    look.capabilities.insertModeOff = c.insertModeOff;
    auto output = std::make_unique<StringOutput>();
    StringOutput& sent = *output;
    TerminalDisplay display(
        std::move(output), {2, 80}, [] { return std::int64_t{0}; }, std::move(look));
    ScreenGrid grid(2);
    grid.at(2, 79) = Cell{'Y', 0x1E};
    grid.at(2, 80) = Cell{'Z', 0x4F};
    display.flush(grid);
    const std::string frame = sent.take();
    if (c.lastCell.empty()) {
      EXPECT_EQ(frame.find('Z'), std::string::npos) << frame;
      EXPECT_NE(frame.find("\x1b[0m\x1b[93m\x1b[44mY"), std::string::npos) << frame;
      continue;
    }
    EXPECT_NE(frame.find(c.lastCell + "\x1b[1;1H"), std::string::npos) << ::testing::PrintToString(frame);
    EXPECT_EQ(count(frame, "Z"), 1U);
    // A change of the last cell alone is put in place the same way.
    grid.at(2, 80) = Cell{'W', 0x4F};
    grid.markChanged(2);
    display.flush(grid);
    const std::string change = sent.take();
    EXPECT_NE(change.find(kMoveToNeighbour + "\x1b[0m\x1b[97m\x1b[41mW" + kMoveToNeighbour), std::string::npos)
        << ::testing::PrintToString(change);
    EXPECT_EQ(count(change, "Y"), 1U) << "the neighbour is inserted again";
  }
}

// The console's test in front of update() follows the frame timer once
// the first frame is drawn: every quiet point it lets through is one
// where update() may act, and at every other one update() has nothing to do.
class UpdateWordTest : public ::testing::Test {
 protected:
  UpdateWordTest() : grid_(2) {
    auto output = std::make_unique<StalledOutput>();
    sent_ = output.get();
    terminal_.timer = true;
    display_ = std::make_unique<TerminalDisplay>(
        std::move(output), TerminalSize{2, 80}, [this] { return now_; }, TerminalLook{}, terminal_);
  }

  void put(int column, std::uint8_t character) {
    grid_.at(1, column).character = character;
    grid_.markChanged(1);
  }
  // A quiet point as the console makes it; where the test says no, update()
  // is called all the same and must change nothing.
  bool quietPoint() {
    const bool mayAct = display_->updateMayAct();
    const std::string before = sent_->text;
    const bool changed = grid_.anyChanged();
    const bool due = terminal_.due;
    display_->update(grid_);
    if (!mayAct) {
      EXPECT_EQ(sent_->text, before) << "update() passed over would have drawn";
      EXPECT_EQ(grid_.anyChanged(), changed);
      EXPECT_EQ(terminal_.due, due) << "update() passed over would have started the frame timer";
    }
    return mayAct;
  }
  std::string take() { return std::exchange(sent_->text, std::string()); }

  TestTerminal terminal_;
  std::int64_t now_ = 0;  // where the clock paces the frames
  ScreenGrid grid_;
  StalledOutput* sent_ = nullptr;
  std::unique_ptr<TerminalDisplay> display_;
};

TEST_F(UpdateWordTest, TheDisplayIsAskedExactlyWhileItsUpdateMayAct) {
  EXPECT_TRUE(quietPoint()) << "the first frame comes at once";
  EXPECT_EQ(take().rfind(kFirstFrameStart, 0), 0U);

  put(1, 'a');
  EXPECT_FALSE(quietPoint()) << "no frame due";
  terminal_.pass();
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take(), kHide + "a\x1b[1;1H" + kShow);
  terminal_.pass();
  EXPECT_TRUE(quietPoint()) << "with nothing to draw, the due frame is asked again";
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take(), "");

  // A redraw asked for (Ctrl+L, a resize, a resume) waits for the frame.
  put(1, 'b');
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take(), kHide + "b\x1b[1;1H" + kShow);
  terminal_.requestRedraw();
  EXPECT_FALSE(quietPoint());
  terminal_.pass();
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take().rfind(kFirstFrameStart, 0), 0U);

  // In the background the frame waits and is asked again a frame later.
  terminal_.foreground = false;
  put(2, 'b');
  for (int i = 0; i < 2; ++i) {
    terminal_.pass();
    EXPECT_TRUE(quietPoint());
    EXPECT_FALSE(quietPoint());
  }
  EXPECT_EQ(take(), "");
  terminal_.foreground = true;
  EXPECT_FALSE(quietPoint());
  terminal_.pass();
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take().rfind(kFirstFrameStart, 0), 0U) << "the return draws the whole screen";

  // A terminal behind: the same.
  sent_->taking = false;
  put(3, 'c');
  terminal_.pass();
  EXPECT_TRUE(quietPoint());
  EXPECT_FALSE(quietPoint());
  sent_->taking = true;
  terminal_.pass();
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take(), kHide + "\x1b[1;3Hc\x1b[1;1H" + kShow);
  // A whole redraw the terminal could not take yet is tried at every quiet
  // point, as a first frame is.
  sent_->taking = false;
  terminal_.requestRedraw();
  terminal_.pass();
  EXPECT_TRUE(quietPoint());
  EXPECT_TRUE(quietPoint());
  EXPECT_FALSE(terminal_.due);
  sent_->taking = true;
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take().rfind(kFirstFrameStart, 0), 0U);
  EXPECT_FALSE(quietPoint());
  // The same when the redraw was taken up by a flush.
  sent_->taking = false;
  terminal_.requestRedraw();
  display_->flush(grid_);
  EXPECT_TRUE(quietPoint()) << "no frame due, but the whole screen is owed";
  sent_->taking = true;
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take().rfind(kFirstFrameStart, 0), 0U);
  EXPECT_FALSE(quietPoint());

  // With the timer refused this time, the clock is asked at every quiet point.
  terminal_.timerRefused = true;
  put(4, 'd');
  display_->flush(grid_);
  take();
  put(5, 'e');
  EXPECT_TRUE(quietPoint());
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take(), "");
  terminal_.timerRefused = false;
  now_ += kFrameMilliseconds;
  EXPECT_TRUE(quietPoint());
  EXPECT_EQ(take(), kHide + "\x1b[1;5He\x1b[1;1H" + kShow);
  EXPECT_FALSE(quietPoint()) << "the timer paces the next frame again";

  display_->finish(grid_);
  take();
  terminal_.pass();
  put(6, 'f');
  EXPECT_FALSE(quietPoint()) << "nothing after the end";
}

class RefusingOutput final : public TerminalOutput {
 public:
  explicit RefusingOutput(int error) : error_(error) {}
  void send(std::string_view /*bytes*/) override {
    throw std::system_error(error_, std::generic_category(), "refused");
  }

 private:
  int error_;
};

// A frame the host refuses is raised once; a terminal that is gone (a
// hang-up, its other side closed) is not an error: the run goes on as with
// no terminal. Either way the terminal counts as gone from then on.
TEST(TerminalDisplayFailureTest, RefusedFrameIsRaisedOnceUnlessTheTerminalIsGone) {
  struct Case {
    int error;
    bool raised;
  };
  for (const Case c : {Case{EIO, false}, Case{ENXIO, false}, Case{EPERM, true}, Case{ENOSPC, true}}) {
    SCOPED_TRACE(c.error);
    ScreenGrid grid(2);
    TestTerminal terminal;
    TerminalDisplay display(
        std::make_unique<RefusingOutput>(c.error), {2, 80}, [] { return std::int64_t{0}; }, TerminalLook{}, terminal);
    EXPECT_TRUE(display.updateMayAct());
    if (c.raised) {
      EXPECT_THROW(display.flush(grid), std::system_error);
    } else {
      EXPECT_NO_THROW(display.flush(grid));
    }
    EXPECT_EQ(terminal.lost, !c.raised) << "the session hears of a terminal that is gone";
    EXPECT_FALSE(display.updateMayAct()) << "a terminal that is gone is not asked at every record";
    grid.markChanged(1);
    EXPECT_NO_THROW(display.flush(grid));
    EXPECT_NO_THROW(display.update(grid));
    display.finish(grid);
  }
}

// The host's frame timer: a change held back during fast output is drawn at
// the first quiet point after the frame time, never before it, and the
// console's test lets update() through only once the timer's signal has
// come; the timer's signal is handed back when the session finishes.
TEST(FrameTimerTest, HeldChangeIsDrawnAtTheFirstUpdateAfterTheFrameTime) {
  using namespace std::chrono;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGRTMIN, nullptr, &before), 0);
  {
    std::unique_ptr<TerminalSession> session = TerminalSession::withoutTerminal(-1);
    ScreenGrid grid(2);
    auto output = std::make_unique<StringOutput>();
    StringOutput& sent = *output;
    TerminalDisplay display(std::move(output), {2, 80}, monotonicMilliseconds, TerminalLook{}, *session);
    EXPECT_TRUE(display.updateMayAct()) << "the first frame";
    const auto started = steady_clock::now();
    display.flush(grid);
    grid.at(1, 1).character = 'a';
    grid.markChanged(1);
    const bool mayActAtOnce = display.updateMayAct();
    if (steady_clock::now() - started < milliseconds(kFrameMilliseconds)) {
      EXPECT_FALSE(mayActAtOnce) << "the frame time has not passed";
    }
    while (sent.sends() == 1 && steady_clock::now() - started < seconds(5)) {
      if (display.updateMayAct()) display.update(grid);
    }
    EXPECT_EQ(sent.sends(), 2);
    EXPECT_GE(steady_clock::now() - started, milliseconds(kFrameMilliseconds));

    // The timer's signal alone lets the next frame through, early or not.
    grid.at(1, 2).character = 'b';
    grid.markChanged(1);
    ASSERT_EQ(::raise(SIGRTMIN), 0);
    EXPECT_TRUE(display.updateMayAct());
    display.update(grid);
    EXPECT_EQ(sent.sends(), 3);
  }
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGRTMIN, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The timer's flag is set whenever it has passed, by the timer's signal;
// where the clock decides instead, the timer says it must be asked.
TEST(FrameTimerTest, ItsFlagIsSetWheneverItHasPassed) {
  std::unique_ptr<TerminalSession> session = TerminalSession::withoutTerminal(-1);
  std::atomic<bool> flag{false};
  EXPECT_TRUE(session->startFrameTimer(60'000, &flag)) << "its passing sets the flag";
  EXPECT_FALSE(flag.load());
  ASSERT_EQ(::raise(SIGRTMIN), 0);
  EXPECT_TRUE(flag.load()) << "its signal came";
  EXPECT_FALSE(session->startFrameTimer(0, &flag)) << "no wait: no timer, the clock decides";
  flag = false;
  EXPECT_FALSE(session->startFrameTimer(60'000, nullptr)) << "no flag to set";
  ASSERT_EQ(::raise(SIGRTMIN), 0);
  EXPECT_FALSE(flag.load());
  ASSERT_TRUE(session->startFrameTimer(60'000, &flag));
  session->stopFrameTimer();
  ASSERT_EQ(::raise(SIGRTMIN), 0);
  EXPECT_FALSE(flag.load()) << "stopped: no flag set any more";
  session->finish();
  EXPECT_FALSE(session->startFrameTimer(60'000, &flag)) << "no timer after the session";
}

// Frames to a terminal that stops reading: sending never waits, what the
// terminal did not take goes out first once it reads again, in order.
TEST(TerminalWriterTest, NeverWaitsAndKeepsWhatTheTerminalDidNotTake) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_GT(::fcntl(fds[1], F_SETPIPE_SZ, 4096), 0);
  std::string frame;
  for (int i = 0; i < 3000; ++i) frame += static_cast<char>('a' + i % 26);
  std::string sentAll;
  std::string received;
  std::thread reader;
  {
    TerminalWriter writer(fds[1]);
    EXPECT_TRUE(writer.ready());
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
      writer.send(frame);
      sentAll += frame;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "sending never waits";
    EXPECT_FALSE(writer.ready()) << "the pipe holds 4096 bytes of 15000";
    reader = std::thread([&] {
      char buffer[1000];
      ssize_t n;
      while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<std::size_t>(n));
    });
    writer.drain();
    EXPECT_TRUE(writer.ready());
    writer.send("end");
    sentAll += "end";
  }
  // The writer closed its descriptor when it went, which ends the reader.
  reader.join();
  ::close(fds[0]);
  EXPECT_EQ(received, sentAll);
}

TEST(DescriptorOutputTest, SendsEveryByteThroughPartialWrites) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // A non-blocking pipe accepts a little at a time and refuses the rest.
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  std::string frame;
  for (int i = 0; i < 300'000; ++i) frame += static_cast<char>('a' + i % 26);
  std::string received;
  std::thread reader([&] {
    char buffer[1000];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<std::size_t>(n));
  });
  {
    DescriptorOutput output(fds[1]);
    output.send(frame);
    ::close(fds[1]);
  }
  reader.join();
  ::close(fds[0]);
  EXPECT_EQ(received, frame);
  DescriptorOutput closed(-1);
  EXPECT_THROW(closed.send("x"), std::system_error);
}

}  // namespace
}  // namespace dorvane::platform

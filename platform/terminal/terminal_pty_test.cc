// The keyboard and display on a real pseudo-terminal, in this process and in
// forked children that end the way a run ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <regex>
#include <string>

#include "platform/real_host.h"
#include "platform/terminal/pty_pair_test_support.h"
#include "platform/terminal/terminal_display.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_session.h"

namespace dorvane::platform {
namespace {

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Everything the master side can read within `milliseconds` of quiet.
std::string readAvailable(int master, int milliseconds = 50) {
  std::string text;
  char buffer[4096];
  pollfd p{master, POLLIN, 0};
  while (::poll(&p, 1, milliseconds) > 0 && (p.revents & POLLIN) != 0) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

class PtyTest : public PtyPairTest {
 protected:
  void SetUp() override {
    PtyPairTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(::tcgetattr(slave_, &before_), 0);
  }
  // Polls the way the console does, for at most ten seconds: a busy machine
  // may be slow to run the test at all.
  static bool awaitKey(Keyboard& keyboard) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (keyboard.keyPending()) return true;
      ::usleep(1000);
    }
    return false;
  }

  termios before_{};
};

TEST_F(PtyTest, RawModeIsSetAndPutBack) {
  const int flagsBefore = ::fcntl(slave_, F_GETFL);
  {
    TerminalSession session(slave_, false);
    TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session);
    termios during{};
    ASSERT_EQ(::tcgetattr(slave_, &during), 0);
    EXPECT_EQ(during.c_lflag & (ECHO | ICANON | IEXTEN), 0U);
    // Ctrl+C and Ctrl+\ are bytes; the suspend character still stops the job.
    EXPECT_NE(during.c_lflag & ISIG, 0U);
    EXPECT_EQ(during.c_cc[VINTR], _POSIX_VDISABLE);
    EXPECT_EQ(during.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(during.c_cc[VSUSP], before_.c_cc[VSUSP]);
    EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0U);
    EXPECT_EQ(during.c_oflag, before_.c_oflag) << "output processing stays";
    EXPECT_NE(::fcntl(slave_, F_GETFL) & O_ASYNC, 0);
    for (int sig : {SIGIO, SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP}) {
      struct sigaction action {};
      ::sigaction(sig, nullptr, &action);
      EXPECT_NE(action.sa_handler, SIG_DFL) << "the session's handler for " << sig;
    }
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(sameModes(before_, after));
  EXPECT_EQ(::fcntl(slave_, F_GETFL), flagsBefore);
  for (int sig : {SIGIO, SIGTSTP, SIGCONT, SIGWINCH, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    ::sigaction(sig, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << sig;
  }
}

// The frame timer's signal is the session's: set with its first timer and
// back as found once the session has finished.
TEST_F(PtyTest, TheFrameTimersSignalIsTheSessionsWhileItHoldsTheTerminal) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGRTMIN, nullptr, &before), 0);
  {
    TerminalSession session(slave_, false);
    std::atomic<bool> due{false};
    ASSERT_TRUE(session.startFrameTimer(1, &due));
    struct sigaction during {};
    ASSERT_EQ(::sigaction(SIGRTMIN, nullptr, &during), 0);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!due.load() && std::chrono::steady_clock::now() < giveUp) ::poll(nullptr, 0, 1);
    EXPECT_TRUE(due.load());
    ASSERT_TRUE(session.startFrameTimer(60'000, &due));
  }
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGRTMIN, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The signals the session relies on come through while it holds the
// terminal, whatever the parent blocked (here SIGIO, which tells of keys,
// and the frame timer's); the mask found comes back when it finishes.
TEST_F(PtyTest, SignalsBlockedOnEntryComeThroughWhileTheSessionHoldsTheTerminal) {
  sigset_t blocked;
  sigset_t found;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGIO);
  sigaddset(&blocked, SIGRTMIN);
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &blocked, &found), 0);
  {
    TerminalSession session(slave_, false);
    TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session);
    EXPECT_FALSE(keyboard.keyPending());
    type("\x1b[A");
    ASSERT_TRUE(awaitKey(keyboard)) << "the arrival signal came through";
    EXPECT_EQ(keyboard.takeKey(), (KeyPress{0, 72}));
  }
  sigset_t after;
  ASSERT_EQ(::sigprocmask(SIG_SETMASK, &found, &after), 0);
  EXPECT_EQ(sigismember(&after, SIGIO), 1) << "the mask found, back";
  EXPECT_EQ(sigismember(&after, SIGRTMIN), 1);
}

TEST_F(PtyTest, ArrivalSignalMakesKeysPending) {
  TerminalSession session(slave_, false);
  TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session);
  EXPECT_FALSE(keyboard.keyPending());
  type("\x1b[A\r\x03y");
  ASSERT_TRUE(awaitKey(keyboard)) << "the arrival signal never came";
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{0, 72}));
  const KeyPress kRest[] = {{13, 0}, {3, 0}, {'y', 0}};
  for (const KeyPress& key : kRest) {
    ASSERT_TRUE(keyboard.keyPending());
    EXPECT_EQ(keyboard.takeKey(), key);
  }
  EXPECT_FALSE(keyboard.keyPending());
}

TEST_F(PtyTest, BreakKeyIsNoticedWithoutPollingForKeys) {
  TerminalSession session(slave_, false);
  TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session);
  type("n\x1c");
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!keyboard.breakRequested() && std::chrono::steady_clock::now() < giveUp) ::usleep(1000);
  EXPECT_TRUE(keyboard.breakRequested());
  keyboard.discardPending();
  EXPECT_FALSE(keyboard.keyPending());
  keyboard.clearBreak();
  EXPECT_FALSE(keyboard.breakRequested());
}

TEST_F(PtyTest, LoneEscapeArrivesAfterItsWait) {
  TerminalSession session(slave_, false);
  TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session);
  type("\x1b");
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(awaitKey(keyboard));
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(KeyDecoder::kSequenceWaitMilliseconds - 5));
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{27, 0}));
}

TEST_F(PtyTest, WaitForInputReturnsWhenAKeyArrivesOrTheTimeIsUp) {
  TerminalSession session(slave_, false);
  TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session);
  auto start = std::chrono::steady_clock::now();
  keyboard.waitForInput(40);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(35));
  type("k");
  start = std::chrono::steady_clock::now();
  // The key ends the wait long before its time is up.
  keyboard.waitForInput(60'000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(keyboard.keyPending());
}

// In the background no key is read, so the shell gets what is typed for
// it; back in the foreground the keys still waiting are read at once. The
// key Ctrl+L also asks for the whole screen again.
TEST_F(PtyTest, NoKeyIsReadInTheBackground) {
  TerminalSession session(slave_, false);
  ForegroundSetByTest terminal(session);
  TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), terminal);
  terminal.foreground = false;
  const auto start = std::chrono::steady_clock::now();
  keyboard.waitForInput(100);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90)) << "a plain wait";
  type("ls\r");
  keyboard.waitForInput(100);
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(keyboard.keyPending());
  int queued = 0;
  ASSERT_EQ(::ioctl(slave_, FIONREAD, &queued), 0);
  EXPECT_EQ(queued, 3) << "the bytes stay for the shell";

  terminal.foreground = true;
  ASSERT_TRUE(terminal.inForeground());
  (void)terminal.takeRedraw();
  ASSERT_TRUE(awaitKey(keyboard));
  for (const KeyPress key : {KeyPress{'l', 0}, KeyPress{'s', 0}, KeyPress{13, 0}}) {
    ASSERT_TRUE(awaitKey(keyboard));
    EXPECT_EQ(keyboard.takeKey(), key);
  }
  type("\x0c");
  ASSERT_TRUE(awaitKey(keyboard));
  EXPECT_EQ(keyboard.takeKey(), (KeyPress{12, 0})) << "still a key, which the run drops";
  EXPECT_TRUE(terminal.takeRedraw()) << "Ctrl+L";
}

// Runs `step` in a grandchild that has the pseudo-terminal as its
// controlling terminal, in a process group of its own that starts in the
// terminal's background: `toForeground()` hands it the terminal, as a
// shell's fg does. The grandchild's exit status is what `step` returns.
int inBackgroundJob(int slave, const std::function<int(const std::function<void()>& toForeground)>& step) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::setsid();
    if (::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(90);
    int go[2];
    if (::pipe(go) != 0) ::_exit(91);
    const pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      ::close(go[1]);
      const auto toForeground = [&go] {
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) ::_exit(92);
      };
      ::_exit(step(toForeground));
    }
    ::setpgid(job, job);
    ::close(go[0]);
    // The shell's part: the terminal goes to the job once it asks.
    ::usleep(200'000);
    ::signal(SIGTTOU, SIG_IGN);
    ::tcsetpgrp(slave, job);
    ::kill(-job, SIGCONT);
    if (::write(go[1], "g", 1) != 1) ::_exit(93);
    int status = 0;
    ::waitpid(job, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 94);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A session started in the background leaves the shell's modes alone
// until the run comes to the foreground; then raw mode is set at once.
TEST_F(PtyTest, ASessionInTheBackgroundSetsNoModesUntilItsReturn) {
  const termios found = before_;
  const int result = inBackgroundJob(slave_, [this, &found](const std::function<void()>& toForeground) {
    TerminalSession session(slave_, false);
    termios during{};
    if (::tcgetattr(slave_, &during) != 0 || !sameModes(found, during)) return 1;  // the shell's modes
    if (session.inForeground()) return 2;
    toForeground();
    if (!session.inForeground()) return 3;
    if (::tcgetattr(slave_, &during) != 0 || (during.c_lflag & (ECHO | ICANON)) != 0) return 4;  // raw mode
    if (!session.takeRedraw()) return 5;  // and the whole screen again
    return 0;
  });
  EXPECT_EQ(result, 0);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(sameModes(before_, after));
}

// A run on the pseudo-terminal that SIGTERM ends midway: the terminal comes
// back with its modes, the cursor shown and autowrap on, the cursor at the
// start of the row below the last one used (so that the shell's message
// stands below the screen), and the process dies of SIGTERM.
TEST_F(PtyTest, EndingSignalPutsTheTerminalBack) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalSession session(slave_, false);
    TerminalDisplay display(std::make_unique<DescriptorOutput>(slave_), readTerminalSize(slave_), monotonicMilliseconds,
                            TerminalLook{}, session);
    TerminalKeyboard keyboard(session.keysDescriptor(), session.keyArrivals(), session);
    ScreenGrid grid(display.rows());
    grid.at(3, 1) = Cell{'R', 0x1E};
    grid.cursorRow = 3;
    grid.cursorColumn = 2;
    display.flush(grid);
    if (::write(ready[1], "r", 1) != 1) ::_exit(3);
    for (;;) keyboard.waitForInput(1000);
  }
  ::close(ready[1]);
  char signal = 0;
  std::string shown;
  pollfd p{ready[0], POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 5000), 1);
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  shown += readAvailable(master_);
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  shown += readAvailable(master_);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_TRUE(sameModes(before_, after));
  EXPECT_EQ(::fcntl(slave_, F_GETFL) & O_ASYNC, 0);
  const auto drawn = shown.find("\x1b[?7l");
  ASSERT_NE(drawn, std::string::npos) << shown;
  const std::string end = shown.substr(shown.rfind('R'));
  const std::regex belowTheScreen("\x1b\\[0m\x1b\\[\\?7h\x1b\\[\\?25h\x1b\\[3;1H\r+\n");
  EXPECT_TRUE(std::regex_search(end, belowTheScreen)) << end;
}

// The entry point in a child: `setup` gives it its terminal (or none); it
// draws one cell and finishes. Returns what its standard output and
// standard error received.
struct ChildOutput {
  std::string out;
  std::string err;
  int status = 0;
};

template <class Setup>
ChildOutput runEntry(Setup setup) {
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    setup();
    RealConsole host = openRealConsole();
    ScreenGrid grid(host.display->rows());
    grid.at(1, 1).character = 0x82;
    grid.at(2, 3).character = 'k';
    grid.cursorRow = 2;
    grid.cursorColumn = 4;
    host.display->update(grid);
    host.display->finish(grid);
    const bool ended = host.keyboard->inputEnded();
    // Gone in the order the program's end takes: the keyboard, the display,
    // then the session, which hands the terminal back.
    host.keyboard.reset();
    host.display.reset();
    host.resources.reset();
    ::_exit(ended ? 10 : 11);
  }
  ::close(out[1]);
  ::close(err[1]);
  ChildOutput result;
  waitpid(child, &result.status, 0);
  result.out = readAvailable(out[0], 0);
  result.err = readAvailable(err[0], 0);
  ::close(out[0]);
  ::close(err[0]);
  return result;
}

// Glyphs follow the codeset of the LC_CTYPE locale.
TEST(RealConsoleTest, WithoutATerminalTheTextGoesToStandardError) {
  const struct {
    const char* locale;
    std::string text;
  } kCases[] = {{"C.UTF-8", "é\n  k\n"}, {"C", "?\n  k\n"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    // A lambda, so that a failed ASSERT ends this case only.
    [&] {
      const ChildOutput child = runEntry([&c] {
        ::setsid();  // no controlling terminal, as under cron
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::setlocale(LC_CTYPE, c.locale);
      });
      ASSERT_TRUE(WIFEXITED(child.status)) << c.locale;
      EXPECT_EQ(WEXITSTATUS(child.status), 10) << "standard input at its end";
      EXPECT_EQ(child.out, "");
      EXPECT_EQ(child.err, c.text) << c.locale;
    }();
  }
}

// A colour change: SGR with a 30-49 or 90-107 parameter.
const std::regex kColourSequence("\x1b\\[(?:[0-9]*;)*(?:3[0-9]|4[0-9]|9[0-7]|10[0-7])(?:;[0-9]*)*m");

// The controlling terminal, whatever standard input is: drawn with its
// terminfo entry's sequences, or given the screen's text at the end when it
// cannot be drawn on.
TEST_F(PtyTest, ControllingTerminalIsDrawnOnAndStandardOutputStaysEmpty) {
  const struct {
    const char* name;
    const char* term;
    const char* noColour;
    const char* locale;
    int columns;
    std::string start;  // of what the terminal receives
    std::string end;    // the rows below the last one used in the terminal's colours, the cursor at their start
  } kCases[] = {
      {"xterm", "xterm-256color", nullptr, "C.UTF-8", 80,
       "\x1b[?7l\x1b[?25l\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[1;1H\x1b(B\x1b[m\x1b[37m\x1b[40mé",
       "\x1b[3;1H\x1b(B\x1b[m\x1b[J\x1b(B\x1b[m\x1b[?7h\x1b[?12l\x1b[?25h"},
      {"NO_COLOR", "xterm-256color", "1", "C.UTF-8", 80,
       "\x1b[?7l\x1b[?25l\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[1;1H\x1b(B\x1b[mé",
       "\x1b[3;1H\x1b(B\x1b[m\x1b[J\x1b(B\x1b[m\x1b[?7h\x1b[?12l\x1b[?25h"},
      {"vt100", "vt100", nullptr, "C.UTF-8", 80, "\x1b[?7l\x1b[m\x0f\x1b[H\x1b[J\x1b[1;1H\x1b[m\x0fé",
       "\x1b[3;1H\x1b[m\x0f\x1b[J\x1b[m\x0f\x1b[?7h"},
      {"C locale", "xterm-256color", nullptr, "C", 80,
       "\x1b[?7l\x1b[?25l\x1b(B\x1b[m\x1b[H\x1b[2J\x1b[1;1H\x1b(B\x1b[m\x1b[37m\x1b[40m?", "\x1b[?25h"},
      {"dumb", "dumb", nullptr, "C.UTF-8", 80, "é\r\n  k\r\n", "é\r\n  k\r\n"},
      {"unknown", "no-such-terminal", nullptr, "C.UTF-8", 80, "é\r\n  k\r\n", "é\r\n  k\r\n"},
      {"60 columns", "xterm-256color", nullptr, "C.UTF-8", 60, "é\r\n  k\r\n", "é\r\n  k\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("columns " + std::to_string(c.columns));
    // A lambda, so that a failed ASSERT ends this case only.
    [&] {
      winsize size{};
      size.ws_row = 25;
      size.ws_col = static_cast<unsigned short>(c.columns);
      ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
      const int slave = slave_;
      const ChildOutput child = runEntry([slave, &c] {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        // Standard input is not the terminal: the keys come from it all the same.
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::setenv("TERM", c.term, 1);
        if (c.noColour != nullptr) {
          ::setenv("NO_COLOR", c.noColour, 1);
        } else {
          ::unsetenv("NO_COLOR");
        }
        ::setlocale(LC_CTYPE, c.locale);
      });
      ASSERT_TRUE(WIFEXITED(child.status)) << c.name;
      EXPECT_EQ(WEXITSTATUS(child.status), 11) << c.name << ": the terminal's keys have not ended";
      EXPECT_EQ(child.out, "") << c.name;
      EXPECT_EQ(child.err, "") << c.name;
      const std::string shown = readAvailable(master_);
      EXPECT_TRUE(shown.starts_with(c.start)) << c.name << "\n" << ::testing::PrintToString(shown);
      EXPECT_TRUE(shown.ends_with(c.end)) << c.name << "\n" << ::testing::PrintToString(shown);
      if (c.noColour != nullptr || std::string_view(c.term) == "vt100") {
        EXPECT_FALSE(std::regex_search(shown, kColourSequence)) << c.name << ": no colour";
      } else if (std::string_view(c.name) == "xterm") {
        EXPECT_TRUE(std::regex_search(shown, kColourSequence)) << c.name;
      }
      if (std::string_view(c.locale) == "C") {
        EXPECT_TRUE(
            std::all_of(shown.begin(), shown.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; }))
            << c.name << ": ASCII only";
      }
      termios after{};
      ASSERT_EQ(::tcgetattr(slave_, &after), 0);
      EXPECT_TRUE(sameModes(before_, after)) << c.name;
    }();
  }
}

}  // namespace
}  // namespace dorvane::platform

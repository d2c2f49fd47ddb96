/*
 * Throws chosen failures inside steps of an error trap and checks the exit code, the number of
 * attempts and the text left on a fake display. A run that ends surfaces as a thrown RunEnded,
 * which the tests catch in place of the program's entry. Two forms of report are told apart:
 * "Error N while" plus the step's name for fatal failures, and "error: N" for ordinary ones.
 */
#include "runctl/error_trap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/real_host.h"
#include "platform/testing/fake_display.h"
#include "platform/testing/fake_keyboard.h"
#include "runtypes/run_ended.h"

namespace dorvane::runctl {
namespace {

class ErrorTrapTest : public ::testing::Test {
 protected:
  ErrorTrapTest() {
    // The first callback stands in for emptying the name table, the second answers whether it is
    // empty. Both touch members declared after trap_, which is fine because the constructor's body
    // runs once they are initialized.
    trap_.onReset(
        [this] {
          ++resets_;
          tableEmpty_ = true;
        },
        [this] { return tableEmpty_; });
    trap_.arm();
  }

  // Runs `body` as one step and gives the exit code the run ended with, or
  // -1 when the step came back.
  template <class F>
  int exitOf(F&& body) {
    // RunEnded carries an 8-bit exit code, so -1 cannot be mistaken for one.
    try {
      trap_.run("doing the work", body);
      return -1;
    } catch (const RunEnded& ended) {
      return ended.exitCode;
    }
  }

  // The screen as the run leaves it: the display shows it whole at the end.
  std::string screen() {
    console_.finish();
    return display_.screenText();
  }

  // Declaration order matters from here on: files_ binds to *fileSystem_, ender_ to state_ and
  // files_, and trap_ to console_ and ender_, so each must exist before its user.
  std::unique_ptr<platform::FileSystem> fileSystem_ = platform::makeRealFileSystem();
  userlog::RecordFiles files_{*fileSystem_};
  RunState state_;
  RunEnder ender_{state_, files_};
  platform::FakeDisplay display_;
  platform::FakeKeyboard keyboard_;
  console::Console console_{display_, keyboard_, [this] { ender_.endRun(); }};
  ErrorTrap trap_{console_, ender_};
  int resets_ = 0;
  bool tableEmpty_ = false;
};

TEST_F(ErrorTrapTest, SurvivableFailuresResetTheTableAndRunTheStepAgain) {
  for (int code : {7, 9}) {
    int attempts = 0;
    resets_ = 0;
    // The reset for code 7 left this true; code 9 must start with a filled table again.
    tableEmpty_ = false;
    EXPECT_EQ(exitOf([&] {
                if (++attempts == 1) throw RunError(code);
              }),
              -1);
    EXPECT_EQ(attempts, 2) << code;
    EXPECT_EQ(resets_, 1) << code;
  }
  EXPECT_EQ(screen(), "") << "a survived failure shows nothing";
}

TEST_F(ErrorTrapTest, AStepThatFailsAgainWithAnEmptyTableEndsWithTheFatalReport) {
  int attempts = 0;
  // The first failure finds tableEmpty_ false and resets; the second finds it true, so another
  // reset could free nothing and the run ends after two attempts.
  EXPECT_EQ(exitOf([&] {
              ++attempts;
              throw RunError(7);
            }),
            kFailureExitCode);
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(screen(), "\nError 7 while doing the work\n");
}

TEST_F(ErrorTrapTest, OtherCodesAreReportedBelowFourLineBreaks) {
  console_.writeText("Record 1");
  console_.returnToLineStart();
  EXPECT_EQ(exitOf([] { throw RunError(61); }), kFailureExitCode);
  // The first break leaves the line of "Record 1" and the other three make blank rows, so the
  // progress text is not overwritten.
  EXPECT_EQ(screen(), "Record 1\n\n\n\nerror: 61\n");
  EXPECT_EQ(resets_, 0);
}

TEST_F(ErrorTrapTest, InternalAndUnexpectedFailuresBypassTheReport) {
  struct Case {
    std::function<void()> fail;
    const char* report;
  };
  // The runtime_error carries no code of its own; runCatching maps it to 255.
  const Case cases[] = {
      {[] { throw RunError(241); }, "\nError 241 while doing the work\n"},
      {[] { throw std::runtime_error("host"); }, "\nError 255 while doing the work\n"},
  };
  for (const Case& c : cases) {
    // A display of its own keeps one case's report out of the next. This trap gets no reset
    // callbacks, as neither code is survivable.
    platform::FakeDisplay display;
    console::Console console{display, keyboard_, [this] { ender_.endRun(); }};
    ErrorTrap trap{console, ender_};
    trap.arm();
    try {
      trap.run("doing the work", [&] { c.fail(); });
      ADD_FAILURE() << "the run should have ended";
    } catch (const RunEnded& ended) {
      EXPECT_EQ(ended.exitCode, kFailureExitCode);
    }
    console.finish();
    EXPECT_EQ(display.screenText(), c.report);
  }
}

TEST_F(ErrorTrapTest, AFailureBeforeTheTrapIsArmedIsFatal) {
  ErrorTrap unarmed{console_, ender_};
  try {
    // Code 61 gets the ordinary report once the trap is armed; here it gets the fatal one.
    unarmed.run("starting", [] { throw RunError(61); });
    ADD_FAILURE() << "the run should have ended";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exitCode, kFailureExitCode);
  }
  EXPECT_EQ(screen(), "\nError 61 while starting\n");
}

TEST_F(ErrorTrapTest, AResetThatFailsEndsWithTheFatalReport) {
  // Replaces the fixture's callbacks. The bad_alloc thrown by the reset counts as code 7, which is
  // reported instead of the step's own 9.
  trap_.onReset([] { throw std::bad_alloc(); }, [] { return false; });
  EXPECT_EQ(exitOf([] { throw RunError(9); }), kFailureExitCode);
  EXPECT_EQ(screen(), "\nError 7 while doing the work\n");
}

// The fatal report names the innermost step that the failure arose in: a
// step run once or a restartable one by its own name, and a failure between
// steps by the work around it.
TEST_F(ErrorTrapTest, TheFatalReportNamesTheInnermostStepOfTheFailure) {
  enum class Kind { kOnce, kRestartable };
  struct Case {
    const char* name;
    Kind kind;
    std::vector<int> stepFailures;  // one code per attempt of the step that fails
    int attemptsWanted;
    const char* report;  // the work fails with 241 after the step comes back
  };
  const Case cases[] = {
      {"an internal failure in a step run once", Kind::kOnce, {241}, 1, "\nError 241 while reading\n"},
      {"memory exhausted in a step run once", Kind::kOnce, {7}, 1, "\nError 7 while reading\n"},
      {"a failure after a step run once", Kind::kOnce, {}, 1, "\nError 241 while doing the work\n"},
      {"an internal failure in a restartable step", Kind::kRestartable, {241}, 1, "\nError 241 while reading\n"},
      {"memory exhausted twice in a restartable step", Kind::kRestartable, {7, 7}, 2, "\nError 7 while reading\n"},
      {"memory exhausted once, then a failure after the restarted step",
       Kind::kRestartable,
       {7},
       2,
       "\nError 241 while doing the work\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::FakeDisplay display;
    console::Console console{display, keyboard_, [this] { ender_.endRun(); }};
    ErrorTrap trap{console, ender_};
    int resets = 0;
    trap.onReset([&] { ++resets; }, [&] { return resets > 0; });
    trap.arm();
    int attempts = 0;
    // With {7}, attempt 0 throws 7 and attempt 1 lies past the end, so the step comes back; an
    // empty list succeeds at once.
    const auto step = [&] {
      const auto attempt = static_cast<std::size_t>(attempts++);
      if (attempt < c.stepFailures.size()) throw RunError(c.stepFailures[attempt]);
    };
    try {
      trap.runOnce("doing the work", [&] {
        // A finished step before the failing one: its name must not turn up in the report.
        trap.run("counting", [] {});
        if (c.kind == Kind::kOnce) {
          trap.runOnce("reading", step);
        } else {
          trap.run("reading", step);
        }
        // Reached only when "reading" came back, so this failure belongs to the outer step.
        throw RunError(241);
      });
      ADD_FAILURE() << "the run should have ended";
    } catch (const RunEnded& ended) {
      EXPECT_EQ(ended.exitCode, kFailureExitCode);
    }
    EXPECT_EQ(attempts, c.attemptsWanted);
    EXPECT_EQ(resets, c.attemptsWanted - 1) << "a step run once is never carried out again";
    console.finish();
    EXPECT_EQ(display.screenText(), c.report);
  }
}

TEST_F(ErrorTrapTest, AnOrdinaryFailureInAStepRunOnceIsReported) {
  console_.writeText("Record 1");
  console_.returnToLineStart();
  try {
    // The inner step ends the run with RunEnded, which is no std::exception and so passes the
    // outer step's handlers without a second report.
    trap_.runOnce("doing the work", [&] { trap_.runOnce("reading", [] { throw RunError(57); }); });
    ADD_FAILURE() << "the run should have ended";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exitCode, kFailureExitCode);
  }
  EXPECT_EQ(screen(), "Record 1\n\n\n\nerror: 57\n");
}

}  // namespace
}  // namespace dorvane::runctl

// For tests: a pseudo-terminal of 80 x 25 opened for each test, whose master
// side plays the operator's terminal and whose slave side is the one the
// program under test reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <atomic>
#include <string_view>
#include <utility>

#include "platform/terminal/terminal_session.h"

namespace dorvane::platform {

class PtyPairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
  }
  void TearDown() override {
    ::close(master_);
    ::close(slave_);
  }

 public:  // for the cases' own steps
  // What the operator types.
  void type(std::string_view bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

 protected:
  int master_ = -1;
  int slave_ = -1;
};

// A session's handle whose answer to "in the foreground?" the test gives;
// the rest is the session's. A return to the foreground owes the whole
// screen and calls the keyboard, as the session's does.
class ForegroundSetByTest final : public TerminalHandle {
 public:
  explicit ForegroundSetByTest(TerminalSession& session) : session_(session) {}
  bool inForeground() override {
    (void)session_.inForeground();
    if (foreground && !wasForeground_) {
      redraw_ = true;
      if (attention_ != nullptr) attention_->store(true);
    }
    wasForeground_ = foreground;
    return foreground;
  }
  bool takeRedraw() override { return session_.takeRedraw() || std::exchange(redraw_, false); }
  void requestRedraw() override { session_.requestRedraw(); }
  void callOnNews(std::atomic<bool>* attention) override {
    attention_ = attention;
    session_.callOnNews(attention);
  }

  bool foreground = true;

 private:
  TerminalSession& session_;
  bool wasForeground_ = true;
  bool redraw_ = false;
  std::atomic<bool>* attention_ = nullptr;
};

}  // namespace dorvane::platform

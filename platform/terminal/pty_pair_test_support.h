// For tests: a pseudo-terminal of 80 x 25 opened for each test, whose master
// side plays the operator's terminal and whose slave side is the one the
// program under test reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <string_view>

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

}  // namespace dorvane::platform

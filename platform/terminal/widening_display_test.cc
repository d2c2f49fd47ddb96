#include "platform/terminal/widening_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include "platform/terminal/job_control.h"

namespace dorvane::platform {
namespace {

// Records what it is asked to do, under a name.
class NamedDisplay final : public Display {
 public:
  NamedDisplay(std::string name, std::string& log) : name_(std::move(name)), log_(log) {}
  [[nodiscard]] int rows() const override { return 25; }
  void update(ScreenGrid&) override { log_ += name_ + ".update "; }
  void flush(ScreenGrid&) override { log_ += name_ + ".flush "; }
  void finish(ScreenGrid&) noexcept override { log_ += name_ + ".finish "; }

 private:
  std::string name_;
  std::string& log_;
};

// A run started narrow shows the text; a resize that leaves it narrow
// changes nothing; the first resize to 80 columns or more gives the full
// screen from that frame on, and the text display never puts its end out.
TEST(WideningDisplayTest, TheFullScreenComesOnceTheWindowIsWideEnough) {
  std::string log;
  bool wide = false;
  int opened = 0;
  WideningDisplay display(
      std::make_unique<NamedDisplay>("text", log), [&wide] { return wide; },
      [&] {
        ++opened;
        return std::make_unique<NamedDisplay>("screen", log);
      });
  ScreenGrid grid(display.rows());
  display.update(grid);
  ::raise(SIGWINCH);  // no handler: nothing counted, nothing happens
  display.update(grid);
  EXPECT_EQ(log, "text.update text.update ");
  log.clear();

  const unsigned before = jobcontrol::resizes();
  // Resizes as the job-control handler counts them: first still narrow.
  jobcontrol::watch(-1, termios{});
  ::raise(SIGWINCH);
  ASSERT_EQ(jobcontrol::resizes(), before + 1);
  display.flush(grid);
  EXPECT_EQ(opened, 0);
  wide = true;
  ::raise(SIGWINCH);
  display.update(grid);
  display.flush(grid);
  display.finish(grid);
  jobcontrol::release();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(log, "text.flush screen.update screen.flush screen.finish ");
}

}  // namespace
}  // namespace dorvane::platform

#include "platform/terminal/widening_display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <utility>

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
  // Resizes as the session tells them: a redraw owed.
  struct Resized final : TerminalHandle {
    [[nodiscard]] bool takeRedraw() override { return std::exchange(owed, false); }
    bool owed = false;
  } terminal;
  std::string log;
  bool wide = false;
  int opened = 0;
  WideningDisplay display(
      std::make_unique<NamedDisplay>("text", log),
      [&]() -> std::unique_ptr<Display> {
        if (!wide) return nullptr;
        ++opened;
        return std::make_unique<NamedDisplay>("screen", log);
      },
      terminal);
  ScreenGrid grid(display.rows());
  display.update(grid);
  display.update(grid);
  EXPECT_EQ(log, "text.update text.update ");
  log.clear();

  // First still narrow.
  terminal.owed = true;
  display.flush(grid);
  EXPECT_EQ(opened, 0);
  wide = true;
  terminal.owed = true;
  display.update(grid);
  display.flush(grid);
  display.finish(grid);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(log, "text.flush screen.update screen.flush screen.finish ");
}

}  // namespace
}  // namespace dorvane::platform

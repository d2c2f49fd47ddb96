/*
 * Checks loading against the terminfo entries installed on the machine, and attributes() against
 * the built-in ANSI set with its colour count lowered. The first table needs those entries to
 * exist: an unknown type loads as nothing, so a missing xterm-256color, for example, fails its
 * rows.
 */
#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace dorvane::platform {
namespace {

TEST(TerminalCapabilitiesTest, TerminalsFromTheirTerminfoEntries) {
  const struct {
    const char* term;
    bool noColour;
    bool drawable;
    int colours;
    std::string moveTo;  // row 3, column 7
  } kCases[] = {
      {"xterm-256color", false, true, 256, "\x1b[3;7H"},
      {"xterm-256color", true, true, 0, "\x1b[3;7H"},
      {"tmux-256color", false, true, 256, "\x1b[3;7H"},
      {"screen", false, true, 8, "\x1b[3;7H"},
      {"vt100", false, true, 0, "\x1b[3;7H"},  // its padding is left out
      {"dumb", false, false, 0, ""},
      {"no-such-terminal", false, false, 0, ""},
      {"", false, false, 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("TERM=") + c.term + (c.noColour ? ", NO_COLOR" : ""));
    const std::optional<TerminalCapabilities> caps = loadCapabilities(c.term, c.noColour);
    EXPECT_EQ(caps.has_value(), c.drawable);
    if (!caps) continue;
    EXPECT_EQ(caps->colours, c.colours);
    // moveTo passes 2 and 6, and the entry's own increment brings back 3 and 7.
    EXPECT_EQ(caps->moveTo(3, 7), c.moveTo);
    EXPECT_FALSE(caps->resetAttributes.empty());
  }
  EXPECT_FALSE(loadCapabilities(nullptr, false).has_value());
}

// 16 colours, 8 colours with bold for the bright half, and none: then a
// coloured background is reverse video, and blinking stays.
TEST(TerminalCapabilitiesTest, AttributesForTheColoursATerminalHas) {
  TerminalCapabilities sixteen = TerminalCapabilities::ansi();
  TerminalCapabilities eight = sixteen;
  // Lowering the count is enough: attributes() chooses by it, not by whether a colour sequence is
  // present.
  eight.colours = 8;
  TerminalCapabilities none = sixteen;
  none.colours = 0;
  // 0x4F is foreground 15 on background 4. Sixteen colours give 7 + 8, sent as 97; eight give bold
  // and 37. PC red, 4, becomes ANSI 1, hence 41.
  const struct {
    const TerminalCapabilities* caps;
    int attribute;
    std::string sequence;
  } kCases[] = {
      {&sixteen, 0x4F, "\x1b[0m\x1b[97m\x1b[41m"},
      {&eight, 0x4F, "\x1b[0m\x1b[1m\x1b[37m\x1b[41m"},
      {&eight, 0x07, "\x1b[0m\x1b[37m\x1b[40m"},
      {&none, 0x4F, "\x1b[0m\x1b[7m"},
      {&none, 0x30, "\x1b[0m\x1b[7m"},
      {&none, 0x07, "\x1b[0m"},
      {&none, 0x8F, "\x1b[0m\x1b[5m"},
      {&eight, 0x8C, "\x1b[0m\x1b[1m\x1b[31m\x1b[40m\x1b[5m"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.caps->attributes(c.attribute), c.sequence) << c.caps->colours << " " << c.attribute;
  }
}

}  // namespace
}  // namespace dorvane::platform

#include "platform/windows/command_tail.h"

#include <gtest/gtest.h>

namespace dorvane::platform {
namespace {

TEST(CommandTail, IsTheCommandLineAfterTheProgramsNameAsTyped) {
  const struct {
    const char* commandLine;
    const char* tail;
  } kCases[] = {
      {R"("C:\BBS\DORVANE.EXE" A.BBS B.BBS)", "A.BBS B.BBS"},
      {R"(DORVANE A.BBS B.BBS)", "A.BBS B.BBS"},
      {R"("C:\My Tools\dorvane.exe" a.bbs b.bbs)", "a.bbs b.bbs"},
      // Blanks between and after the names, and quotes, stay as typed.
      {R"(DORVANE   A.BBS   B.BBS  )", "A.BBS   B.BBS  "},
      {R"(DORVANE "A B.BBS" C.BBS)", R"("A B.BBS" C.BBS)"},
      {"DORVANE\t\tA.BBS B.BBS", "A.BBS B.BBS"},
      {R"(DORVANE ?)", "?"},
      {R"(DORVANE)", ""},
      {R"("C:\BBS\DORVANE.EXE")", ""},
      {R"("C:\BBS\DORVANE.EXE)", ""},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(tailAfterProgramName(c.commandLine), c.tail) << c.commandLine;
}

// A tail typed in UTF-16 and handed on as UTF-8: what code page 437 has is
// its code, what it lacks the stand-in, which can neither bring the help
// text ("?"), nor match as a wildcard ("*"), nor cut a name (a blank).
TEST(CommandTail, CharactersAreShownAsCodePage437OrTheStandIn) {
  const struct {
    std::string typed;
    std::string shown;
  } kCases[] = {
      {"A.BBS B.BBS", "A.BBS B.BBS"},
      {"M\u00fcller.bbs", "M\x81ller.bbs"},
      {"caf\u00e9 x", "caf\x82 x"},
      {"\u0142\u00f3d\u017a.bbs",
       "\xFE\xA2"
       "d\xFE.bbs"},
      {"\u20ac\U0001F600", "\xFE\xFE"},
      {"a\tb", "a\tb"},
      {"bad\xFF", "bad\xFE"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    const TypedText text = showUtf8Text(c.typed);
    EXPECT_EQ(text.shown(), c.shown);
    EXPECT_EQ(text.typed(), c.typed);
  }
  EXPECT_EQ(showUtf8Text("\u0142 \u00fc").typedOf(2, 1), "\u00fc");
}

}  // namespace
}  // namespace dorvane::platform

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

}  // namespace
}  // namespace dorvane::platform

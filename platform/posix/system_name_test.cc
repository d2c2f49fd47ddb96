/*
 * Checks the splitter against a table of names and against names it must refuse, with the
 * directories joined into one string so that a mismatch prints whole.
 */
#include "platform/posix/system_name.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file_system.h"

namespace dorvane::platform {
namespace {

struct SplitCase {
  std::string_view name;
  bool fromRoot;
  // No component in the table holds a bar itself, so the joined form can be read only one way.
  const char* directories;  // joined with "|"
  const char* last;
};

std::string joined(const SystemName& parts) {
  std::string out;
  for (const std::string_view d : parts.directories) {
    if (!out.empty()) out += '|';
    out.append(d);
  }
  return out;
}

TEST(SystemNameTest, SplitsAtEitherSeparator) {
  constexpr SplitCase kCases[] = {
      {"USERLOG.BBS", false, "", "USERLOG.BBS"},
      {"\\DATA\\USERLOG.BBS", true, "DATA", "USERLOG.BBS"},
      {"/tmp//X/Y", true, "tmp|X", "Y"},
      {"DATA\\", false, "DATA", ""},
      {"..\\A/B", false, "..|A", "B"},
      {"/", true, "", ""},
      {"1:X", false, "", "1:X"},
  };
  for (const SplitCase& c : kCases) {
    const SystemName parts = splitSystemName(c.name);
    EXPECT_EQ(parts.fromRoot, c.fromRoot) << c.name;
    EXPECT_EQ(joined(parts), c.directories) << c.name;
    EXPECT_EQ(parts.last, c.last) << c.name;
  }
}

TEST(SystemNameTest, RefusesDrivesAndNulBytes) {
  for (const std::string_view name : {"C:USERLOG.BBS", "c:\\X", "Z:"}) {
    try {
      (void)splitSystemName(name);
      // Reached only when nothing was thrown; the failure is recorded and the loop goes on to the
      // next name.
      ADD_FAILURE() << name;
    } catch (const FileSystemError& e) {
      EXPECT_EQ(e.fault(), FileFault::kNoSuchDrive) << name;
    }
  }
  // The explicit length keeps the bytes from the NUL on; built from the literal alone, the view
  // would end after "A" and nothing would be refused.
  try {
    (void)splitSystemName(std::string_view("A\0B", 3));
    ADD_FAILURE() << "NUL byte accepted";
  } catch (const FileSystemError& e) {
    EXPECT_EQ(e.fault(), FileFault::kAccessDenied);
  }
}

}  // namespace
}  // namespace dorvane::platform

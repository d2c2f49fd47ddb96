#include "platform/posix/wildcard_match.h"

#include <gtest/gtest.h>

namespace dorvane::platform {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

constexpr MatchCase kMatchCases[] = {
    // Every name, with or without a dot, and whatever its length.
    {"*.*", "userlog.bbs", true},
    {"*.*", "readme", true},
    {"*.*", "userlog.bbs.old", true},
    {"*.*", "longname.text", true},
    // "*" alone: only names without an extension.
    {"*", "readme", true},
    {"*", "userlog.bbs", false},
    {"*.", "readme", true},
    {"*.", "a.txt", false},
    // An exact name matches itself, in any case, and nothing longer or shorter.
    {"USERLOG.BBS", "userlog.bbs", true},
    {"USERLOG.BBS", "UserLog.Bbs", true},
    {"USERLOG.BBS", "userlog.bb", false},
    {"USERLOG.BBS", "userlog.bbsx", false},
    {"USERLOG.BBS", "userlog.bbs.old", false},
    {"USERLOG.BBS.OLD", "userlog.bbs.old", true},
    {"LONGNAME.TEXT", "longname.text", true},
    {"README", "readme.", true},
    // The extension is what follows the last dot.
    {"*.OLD", "userlog.bbs.old", true},
    {"USERLOG.*", "userlog.bbs.old", false},
    {"*.TXT", "longname.text", false},
    // "?": one character, or none at the end of its part only.
    {"USER?.BBS", "users.bbs", true},
    {"USER?.BBS", "user.bbs", true},
    {"USER?.BBS", "userxy.bbs", false},
    {"U?ER.BBS", "user.bbs", true},
    {"U?ER.BBS", "uer.bbs", false},
    {"*.B??", "a.b", true},
    {"*.B?", "a.bbs", false},
    {"?", "ab", false},
    // "*" ends its part: what follows it there is ignored; the other part still counts.
    {"US*X.BBS", "users.bbs", true},
    {"US*.BBS", "us.bbs", true},
    {"US*.BBS", "users.txt", false},
    {"*.B*", "users.bak", true},
};

TEST(WildcardMatchTest, FollowsTheDirectorySearchRule) {
  for (const MatchCase& c : kMatchCases) {
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
}

}  // namespace
}  // namespace dorvane::platform

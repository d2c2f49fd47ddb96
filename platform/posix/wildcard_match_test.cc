#include "platform/posix/wildcard_match.h"

#include <gtest/gtest.h>

#include "platform/testing/character_locale.h"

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

// In a UTF-8 locale: "?" is one character whatever its bytes, and case is
// the code page's.
constexpr MatchCase kUtf8Cases[] = {
    {"M?LLER.BBS", "M\xC3\xBCller.bbs", true},
    {"M??LLER.BBS", "M\xC3\xBCller.bbs", false},
    {"M\xC3\x9C*.BBS", "m\xC3\xBCller.bbs", true},
    {"?X.BBS", "\xC5\x9AX.BBS", true},
    {"\xC5\x81?.BBS", "\xC5\x9AX.BBS", false},
    {"*.\xCE\x94??", "m\xC3\xBCller.\xCE\x99\xCE\xB1\xCF\x84", false},
    {"*.\xCE\x94??", "m\xC3\xBCller.\xCE\x94\xCE\xB1\xCF\x84", true},
    {"?.BBS", "\xF0\x9F\x99\x82.bbs", true},
};

TEST(WildcardMatchTest, FollowsTheDirectorySearchRule) {
  const CharacterLocale locale("C.UTF-8");
  ASSERT_TRUE(locale.active());
  for (const MatchCase& c : kUtf8Cases) {
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
  for (const MatchCase& c : kMatchCases) {
    EXPECT_EQ(matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " against " << c.name;
  }
}

}  // namespace
}  // namespace dorvane::platform

#include "platform/posix/locale_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/character_locale.h"

namespace dorvane::platform {
namespace {

TEST(LocaleText, CodePageCharactersAsTheirCodesLackedOnesAsTheSquareOtherBytesAsThemselves) {
  const struct {
    const char* locale;
    std::string typed;
    std::string shown;
  } kCases[] = {
      {"C.UTF-8", "A.BBS M\xC3\xBCller.bbs", "A.BBS M\x81ller.bbs"},
      {"C.UTF-8", "caf\xC3\xA9", "caf\x82"},
      {"C.UTF-8",
       "\xC5\x82\xC3\xB3"
       "d\xC5\xBA.bbs",
       "\xFE\xA2"
       "d\xFE.bbs"},                                            // ł and ź lacked, ó there
      {"C.UTF-8", "\xD0\x94\xD0\xBE\xD0\xBC", "\xFE\xFE\xFE"},  // Дом: a cell each
      {"C.UTF-8", "\xF0\x9F\x99\x82!", "\xFE!"},                // four bytes, one cell
      {"C.UTF-8", "bad\xFF\xC3", "bad\xFF\xC3"},                // no characters of UTF-8
      {"C.UTF-8", "tab\there", "tab\there"},
      {"C", "M\xC3\xBCller", "M\xC3\xBCller"},  // no codeset beyond ASCII: a cell per byte
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    const CharacterLocale locale(c.locale);
    ASSERT_TRUE(locale.active());
    const TypedText text = showLocaleText(c.typed);
    EXPECT_EQ(text.shown(), c.shown);
    EXPECT_EQ(text.typed(), c.typed);
  }
  const CharacterLocale locale("C.UTF-8");
  EXPECT_EQ(showLocaleText("\xC5\x81x y").typedOf(0, 2), "\xC5\x81x") << "a lacked character's bytes stay whole";
}

TEST(LocaleText, TheUpperCasedSpellingChangesOnlyTheCaseOfTheTypedCharacters) {
  const struct {
    const char* locale;
    std::string shown;
    std::string typed;
    std::string spelling;
  } kCases[] = {
      {"C.UTF-8", "M\x9ALLER.BBS", "M\xC3\xBCller.bbs", "M\xC3\x9CLLER.BBS"},
      {"C.UTF-8", "CAF\x90", "caf\xC3\xA9", "CAF\xC3\x89"},
      {"C.UTF-8",
       "\xFE\xA2"
       "D\xFE.BBS",
       "\xC5\x82\xC3\xB3"
       "d\xC5\xBA.bbs",
       "\xC5\x82\xC3\xB3"
       "D\xC5\xBA.BBS"},
      // Ł (C5 81) is never Ś (C5 9A), and Δ (CE 94) never Ι (CE 99).
      {"C.UTF-8", "\xFEX.BBS", "\xC5\x81x.bbs", "\xC5\x81X.BBS"},
      {"C.UTF-8", "M\x9ALLER.\xFE\xE0\xE7", "m\xC3\x9Cller.\xCE\x94\xCE\xB1\xCF\x84",
       "M\xC3\x9CLLER.\xCE\x94\xCE\xB1\xCF\x84"},
      {"C.UTF-8", "\xFE\xFE\xFE.B\x8EK", "\xD0\x94\xD0\xBE\xD0\xBC.B\xC3\xA4k", "\xD0\x94\xD0\xBE\xD0\xBC.B\xC3\x84K"},
      {"C.UTF-8", "A.BBS", "a.bbs", "A.BBS"},
      {"C.UTF-8", "X\x9A", "x\x81", "X\x9A"},  // a byte that is no character: its code page reading
      // Upper-cased, that byte would begin a character with the bytes before
      // it (F0 90 80 80): the typed spelling instead.
      {"C.UTF-8", "\xF0\x90\x80\x80", "\xF0\x82\x80\x80", "\xF0\x82\x80\x80"},
      {"C.UTF-8", "OTHER", "M\xC3\xBCller", "OTHER"},  // not shown from the typed text: the shown text
      {"C.UTF-8", "M\xFELLER", "M\xC3\xBCller", "M\xFELLER"},
      {"C", "M\xC3\x9CLLER", "m\xC3\xBCller", "M\xC3\x9CLLER"},
      {"C", "M\x9ALLER", "m\x81ller", "M\x9ALLER"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    const CharacterLocale locale(c.locale);
    ASSERT_TRUE(locale.active());
    EXPECT_EQ(hostSpellingOf(c.shown, c.typed), c.spelling);
  }
}

TEST(LocaleText, NamesAreEqualIgnoringOnlyTheCodePagesCase) {
  const struct {
    const char* locale;
    std::string a;
    std::string b;
    bool equal;
  } kCases[] = {
      {"C.UTF-8", "userlog.bbs", "USERLOG.BBS", true},
      {"C.UTF-8", "m\xC3\xBCller.bbs", "M\xC3\x9CLLER.BBS", true},  // ü Ü
      {"C.UTF-8", "\xC3\xA2", "\xC3\x82", false},                   // â has no upper case in the code page
      {"C.UTF-8", "\xC5\x81x.bbs", "\xC5\x9AX.BBS", false},         // Ł is not Ś
      {"C.UTF-8", "\xD0\x94om", "\xD0\x94OM", true},                // Д as itself, o m as letters
      {"C.UTF-8", "\xD0\xB4", "\xD0\x94", false},                   // д Д: no case the code page knows
      {"C.UTF-8", "\xC3\xBC", "\x81", false},                       // the character ü is not the byte 0x81
      {"C.UTF-8", "x\x81", "X\x9A", true},                          // bytes by their code page reading
      {"C.UTF-8", "ab", "abc", false},
      {"C", "m\x81ller", "M\x9ALLER", true},
      {"C", "m\xC3\xBCller", "M\xC3\x9CLLER", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.a + " " + c.b);
    const CharacterLocale locale(c.locale);
    ASSERT_TRUE(locale.active());
    EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.equal);
    EXPECT_EQ(equalIgnoringCase(c.b, c.a), c.equal);
  }
}

}  // namespace
}  // namespace dorvane::platform

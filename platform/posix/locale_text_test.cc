/*
 * Checks both directions of the locale text conversion: typed bytes to code page 437 cells, and
 * upper-cased cells back to the host's bytes. Each test walks a table whose rows name their own
 * locale, and switches the process-wide LC_CTYPE just for that row. The conversions read that
 * setting, so it must be in force before they are called.
 */
#include "platform/posix/locale_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace dorvane::platform {
namespace {

// Sets the character type's locale for the life of the object.
class CharacterLocale {
 public:
  // The name is copied before the switch, since a later setlocale may overwrite the string it
  // returned.
  explicit CharacterLocale(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    active_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  CharacterLocale(const CharacterLocale&) = delete;
  CharacterLocale& operator=(const CharacterLocale&) = delete;
  ~CharacterLocale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
  [[nodiscard]] bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

TEST(LocaleText, CharactersOfTheCodePageAreShownAsTheirCodesOtherBytesAsThemselves) {
  // Literals are split before a "d" because a hex escape would otherwise take it in as another
  // digit.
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
       "\xC5\x82\xA2"
       "d\xC5\xBA.bbs"},                          // ł and ź lacked, ó there
      {"C.UTF-8", "bad\xFF\xC3", "bad\xFF\xC3"},  // no characters of UTF-8
      {"C.UTF-8", "tab\there", "tab\there"},
      {"C", "M\xC3\xBCller", "M\xC3\xBCller"},  // no codeset beyond ASCII: a cell per byte
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    const CharacterLocale locale(c.locale);
    // An unavailable locale ends the whole test here; the destructor still restores the previous
    // one.
    ASSERT_TRUE(locale.active());
    const TypedText text = showLocaleText(c.typed);
    EXPECT_EQ(text.shown(), c.shown);
    EXPECT_EQ(text.typed(), c.typed);
  }
}

TEST(LocaleText, TheUpperCasedSpellingIsEncodedBackWhereItKeepsItsPlace) {
  const struct {
    const char* locale;
    std::string shown;
    std::string typed;
    std::string spelling;
  } kCases[] = {
      {"C.UTF-8", "M\x9ALLER.BBS", "M\xC3\xBCller.bbs", "M\xC3\x9CLLER.BBS"},
      {"C.UTF-8", "CAF\x90", "caf\xC3\xA9", "CAF\xC3\x89"},
      {"C.UTF-8",
       "\xC5\x82\xA2"
       "D\xC5\xBA.BBS",
       "\xC5\x82\xC3\xB3"
       "d\xC5\xBA.bbs",
       "\xC5\x82\xC3\xB3"
       "D\xC5\xBA.BBS"},
      {"C.UTF-8", "A.BBS", "a.bbs", "A.BBS"},
      {"C.UTF-8", "OTHER", "M\xC3\xBCller", "OTHER"},  // not lined up: the shown text
      {"C", "M\xC3\x9CLLER", "m\xC3\xBCller", "M\xC3\x9CLLER"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    const CharacterLocale locale(c.locale);
    ASSERT_TRUE(locale.active());
    // For "OTHER", the first five characters of the typed name use up its five cells, so the sixth
    // finds none and the shown text comes back unchanged.
    EXPECT_EQ(hostSpellingOf(c.shown, c.typed), c.spelling);
  }
}

}  // namespace
}  // namespace dorvane::platform

// Sets the locale's character type (LC_CTYPE) for the life of the object,
// for tests of text in the locale's codeset.
#pragma once

#include <clocale>
#include <string>

namespace dorvane::platform {

class CharacterLocale {
 public:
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

}  // namespace dorvane::platform

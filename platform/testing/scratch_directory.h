// For tests: a fresh directory under the host's temporary directory, made
// the current directory while the object lives, and removed with all it
// holds afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/testing/file_bytes.h"

namespace dorvane::platform {

// A new directory "<prefix>-<random letters>" under the host's temporary
// directory, made by this call alone (never one that was there before).
inline std::filesystem::path makeUniqueDirectory(std::string_view prefix) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name(prefix);
    name += '-';
    for (int i = 0; i < 8; ++i) name += kLetters[pick(random)];
    if (std::filesystem::create_directory(base / name)) return base / name;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()), path_(makeUniqueDirectory("dorvane-test")) {
    std::filesystem::current_path(path_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    // Read-only entries go too: remove_all needs only the directories'
    // rights, which come back first in case a test took them away.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    // The Windows host refuses to delete a read-only file until it is
    // writable again.
    std::filesystem::recursive_directory_iterator entry(
        path_, std::filesystem::directory_options::skip_permission_denied, ignored);
    for (; !ignored && entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
      std::error_code notWritable;
      std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow,
                                   notWritable);
    }
    ignored.clear();
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Writes `bytes` as the whole content of the file `name` (relative to the directory).
  void writeFile(const std::string& name, std::string_view bytes) const { platform::writeFile(path_ / name, bytes); }

  // The whole content of the file `name`; empty when there is none.
  [[nodiscard]] std::string readFile(const std::string& name) const {
    return readFileIfPresent(path_ / name).value_or("");
  }

  [[nodiscard]] bool exists(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path_ / name, ignored));
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace dorvane::platform

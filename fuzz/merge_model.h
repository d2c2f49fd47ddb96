// A plain reference for what a merge of two user logs must produce: the
// records of the first file, then those of the second with byte 72 set to
// 0x40 on each whose name occurred earlier in the run, as far as the bounded
// name table still remembers it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace dorvane::fuzz {

class MergeModel {
 public:
  // Adds the records of one input (whole records only); the second call is
  // the second file.
  void addFile(std::string_view bytes);

  [[nodiscard]] const std::string& output() const { return output_; }
  [[nodiscard]] std::uint64_t duplicates() const { return duplicates_; }
  [[nodiscard]] std::uint64_t records() const { return records_; }

  // The name key: the bytes up to and including the first NUL; a record
  // without one gives its bytes and a NUL.
  [[nodiscard]] static std::string nameKey(std::string_view record);

 private:
  // The table takes 9999 names after set-up; the store that finds it full
  // empties it and keeps that name alone, and from then on it takes 10000.
  void remember(const std::string& key);

  std::unordered_set<std::string> keys_;
  int lastSlot_ = 1;  // slot 1 stays empty until the first reset
  int files_ = 0;
  std::string output_;
  std::uint64_t duplicates_ = 0;
  std::uint64_t records_ = 0;
};

}  // namespace dorvane::fuzz

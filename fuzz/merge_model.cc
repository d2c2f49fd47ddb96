/*
 * Builds the expected output by walking whole records in order, checking second-file names against
 * a bounded set of keys and counting records and duplicates on the way.
 */
#include "fuzz/merge_model.h"

#include "fuzz/fuzz_support.h"

namespace dorvane::fuzz {

namespace {
constexpr int kLastSlot = 10000;
constexpr std::size_t kFlagsOffset = 72;
constexpr char kDeleted = '\x40';
}  // namespace

std::string MergeModel::nameKey(std::string_view record) {
  const std::size_t nul = record.find('\0');
  if (nul == std::string_view::npos) return std::string(record) + '\0';
  return std::string(record.substr(0, nul + 1));
}

void MergeModel::remember(const std::string& key) {
  if (lastSlot_ == kLastSlot) {
    keys_.clear();
    lastSlot_ = 1;
  } else {
    ++lastSlot_;
  }
  keys_.insert(key);
}

void MergeModel::addFile(std::string_view bytes) {
  const bool second = files_++ > 0;
  for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
    std::string record(bytes.substr(at, kRecordBytes));
    const std::string key = nameKey(record);
    ++records_;
    // Repeats within the first file stay unmarked, yet each takes a slot in remember; a marked
    // record takes none, so it does not bring the next reset closer.
    if (second && keys_.contains(key)) {
      record[kFlagsOffset] = kDeleted;
      ++duplicates_;
    } else {
      remember(key);
    }
    output_ += record;
  }
}

}  // namespace dorvane::fuzz

// Helpers for the duplicate-detection tests: records built from a name and a
// step runner that behaves like the error trap towards the name table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "merge/name_key.h"
#include "merge/name_table.h"
#include "runtypes/memory_check.h"
#include "runtypes/run_error.h"
#include "userlog/user_log_record.h"

namespace dorvane::merge::testing {

// A record whose name is `name` (bytes up to its first NUL), with `flags` at
// offset 72 and every other byte a position-dependent pattern, so that a
// changed byte anywhere shows.
inline userlog::RecordBuffer makeRecord(std::string_view name, std::uint8_t flags = 0x00) {
  userlog::RecordBuffer record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(0x80 + (i * 7) % 61);
  for (std::size_t i = 0; i < name.size() && i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(name[i]);
  if (name.size() < record.size()) record[name.size()] = 0x00;
  record[userlog::kFlagsOffset] = flags;
  return record;
}

// The name key of `record` as a string, for comparing with slots.
inline std::string recordNameKey(const userlog::RecordBuffer& record) {
  NameKeyBuffer key;
  recordNameKeyInto(record, key);
  return std::string(key.view());
}

// Numbered distinct names for filling the table.
inline std::string numberedName(int n) { return "USER " + std::to_string(n); }

// Towards the name table, the error trap in small: on code 7 or 9 it empties
// the table and runs the same step again, a bounded number of times.
class ResettingStepRunner final : public StepRunner {
 public:
  struct Restart {
    std::string where;
    int code;
    bool operator==(const Restart&) const = default;
  };

  explicit ResettingStepRunner(NameTable& table, int maxRestarts = 3) : table_(table), maxRestarts_(maxRestarts) {}

  [[nodiscard]] const std::vector<Restart>& restarts() const { return restarts_; }

 protected:
  void recover(int code, const char* where, int attempt) override {
    const bool survivable = code == codes::kOutOfMemory || code == codes::kNameTableFull;
    if (!survivable || attempt == maxRestarts_) throw;
    table_.resetNameTable();
    restarts_.push_back({where, code});
  }
  [[noreturn]] void endWithFailure(int /*code*/, const char* /*where*/) override { throw; }

 private:
  NameTable& table_;
  int maxRestarts_;
  std::vector<Restart> restarts_;
};

}  // namespace dorvane::merge::testing

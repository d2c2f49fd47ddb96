// The one kind of failure of a run: a numeric code from 1 to 255 that goes to
// the error trap, never back to the operation's caller.
#pragma once

#include <exception>

namespace dorvane {

class RunError : public std::exception {
 public:
  explicit RunError(int code) noexcept : code_(code) {}
  [[nodiscard]] int code() const noexcept { return code_; }
  [[nodiscard]] const char* what() const noexcept override { return "dorvane run error"; }

 private:
  int code_;
};

// Codes the run's operations raise, named where more than one module uses them.
namespace codes {
inline constexpr int kBadArgument = 5;
inline constexpr int kBadNumber = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kNameTableFull = 9;
inline constexpr int kTextTooLong = 15;
inline constexpr int kFirstInternal = 241;      // 241 and above: internal inconsistency
inline constexpr int kUnexpectedFailure = 255;  // a host failure nothing else classifies
}  // namespace codes

}  // namespace dorvane

#include "runctl/error_trap.h"

#include <new>
#include <string>
#include <utility>

#include "runtypes/run_error.h"

namespace dorvane::runctl {

namespace {
constexpr int kNewLinesBeforeReport = 4;

bool survivable(int code) { return code == codes::kOutOfMemory || code == codes::kNameTableFull; }
}  // namespace

void ErrorTrap::onReset(std::function<void()> resetNameTable, std::function<bool()> nameTableEmpty) {
  resetNameTable_ = std::move(resetNameTable);
  nameTableEmpty_ = std::move(nameTableEmpty);
}

void ErrorTrap::recover(int code, const char* where, int attempt) {
  handle(code, where, attempt, /*restartable=*/true);
}

void ErrorTrap::endWithFailure(int code, const char* where) {
  handle(code, where, 0, /*restartable=*/false);
  fatalReport(code, where);  // handle() returns only for a restart, which this step cannot have
}

void ErrorTrap::handle(int code, const char* where, int attempt, bool restartable) {
  if (code < 1 || code > 255) code = codes::kUnexpectedFailure;
  if (busy_) fatalReport(code, handling_);
  if (code >= codes::kFirstInternal || !armed_) fatalReport(code, where);
  busy_ = true;
  handling_ = where;
  if (!survivable(code)) report(code);
  if (!restartable) fatalReport(code, where);
  // A restarted step that fails again although the table was already empty
  // would fail for ever: memory stays exhausted without any help from us.
  if (attempt > 0 && nameTableEmpty_ && nameTableEmpty_()) fatalReport(code, where);
  try {
    if (resetNameTable_) resetNameTable_();
  } catch (...) {
    fatalReport(codes::kOutOfMemory, where);
  }
  busy_ = false;
}

void ErrorTrap::report(int code) {
  for (int i = 0; i < kNewLinesBeforeReport; ++i) console_.newLine();
  console_.writeText("error:");
  console_.writeNumber(static_cast<float>(code));
  console_.newLine();
  ender_.endRunWith(kFailureExitCode);
}

void ErrorTrap::fatalReport(int code, const char* where) {
  busy_ = true;
  // The report is the last word of the run: a console failure while it is
  // written must not start another report.
  try {
    console_.setColours(console::kLightGrey, console::kBlack);
    console_.newLine();
    std::string report = "Error ";
    report += std::to_string(code);
    console_.writeText(report);
    if (where != nullptr) {
      console_.writeText(" while ");
      console_.writeText(where);
    }
  } catch (const std::exception&) {
  }
  ender_.endRunWith(kFailureExitCode);
}

}  // namespace dorvane::runctl

/*
 * Counts the calls of each operation and lets a test's plan interfere before the wrapped file
 * system sees them. A counted method starts with enter(), which raises the count, runs a waiting
 * action and throws if a planned fault covers that call number. Opened files come back as
 * FaultOpenFile, whose reads, writes and size queries go through the same counters, shared by all
 * files. Each holds a reference to the double, which must outlive it.
 */
#include "platform/testing/fault_file_system.h"

#include <algorithm>
#include <utility>

namespace dorvane::platform {

// An open file of the wrapped file system, its transfers passed through the
// double's plan.
class FaultOpenFile final : public OpenFile {
 public:
  FaultOpenFile(FaultFileSystem& owner, std::unique_ptr<OpenFile> base) noexcept
      : owner_(owner), base_(std::move(base)) {}

  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    owner_.enter(FileOperation::kReadAt);
    return base_->readAt(offset, buffer);
  }

  std::size_t writeAt(std::uint64_t offset, std::span<const std::byte> bytes) override {
    owner_.enter(FileOperation::kWriteAt);
    // enter() has to come first: acceptedForWrite() finds the plan by the count that enter() has
    // just raised.
    return base_->writeAt(offset, bytes.first(owner_.acceptedForWrite(bytes.size())));
  }

  std::uint64_t size() override {
    owner_.enter(FileOperation::kSize);
    return base_->size();
  }

  // Passed on uncounted, since a planned fault thrown from a noexcept method would end the
  // program.
  void close() noexcept override { base_->close(); }

  void checkStillNamed() override { base_->checkStillNamed(); }

 private:
  FaultFileSystem& owner_;
  std::unique_ptr<OpenFile> base_;
};

namespace {
std::size_t indexOf(FileOperation operation) { return static_cast<std::size_t>(operation); }
}  // namespace

void FaultFileSystem::failCall(FileOperation operation, int nth, FileFault fault, int times) {
  const int first = calls_[indexOf(operation)] + nth;
  // Avoids int overflow: first 3 and times 2 give last 4, while kEveryCall as times stays
  // kEveryCall.
  const int last = times >= kEveryCall - first ? kEveryCall : first + times - 1;
  faults_.push_back({operation, first, last, fault});
}

void FaultFileSystem::acceptPartOfWrite(int nth, std::size_t accepted) {
  shortWrites_.push_back({calls_[indexOf(FileOperation::kWriteAt)] + nth, accepted});
}

int FaultFileSystem::callCount(FileOperation operation) const noexcept { return calls_[indexOf(operation)]; }

void FaultFileSystem::beforeCall(FileOperation operation, std::function<void()> action) {
  before_[indexOf(operation)] = std::move(action);
}

void FaultFileSystem::enter(FileOperation operation) {
  const int call = ++calls_[indexOf(operation)];
  // The slot is emptied before the action runs, so the action may call the same operation without
  // running again, or plan a new one that is kept. The fault check comes afterwards, so the action
  // runs even when this call then fails.
  if (std::function<void()> action = std::exchange(before_[indexOf(operation)], nullptr)) action();
  for (const PlannedFault& planned : faults_) {
    if (planned.operation == operation && call >= planned.firstCall && call <= planned.lastCall) {
      throw FileSystemError(planned.fault);
    }
  }
}

std::size_t FaultFileSystem::acceptedForWrite(std::size_t requested) const noexcept {
  const int call = calls_[indexOf(FileOperation::kWriteAt)];
  for (const PlannedShortWrite& planned : shortWrites_) {
    // The first plan for a call wins. The minimum keeps a plan of 100 bytes for a 40-byte write at
    // 40, as first() may not reach past the span.
    if (planned.call == call) return std::min(requested, planned.accepted);
  }
  return requested;
}

std::unique_ptr<OpenFile> FaultFileSystem::wrap(std::unique_ptr<OpenFile> file) {
  return std::make_unique<FaultOpenFile>(*this, std::move(file));
}

std::unique_ptr<OpenFile> FaultFileSystem::openExisting(const FileName& name, Access access) {
  enter(FileOperation::kOpenExisting);
  return wrap(base_.openExisting(name, access));
}

std::unique_ptr<OpenFile> FaultFileSystem::openFound(const FoundEntry& entry, Access access) {
  enter(FileOperation::kOpenFound);
  return wrap(base_.openFound(entry, access));
}

std::unique_ptr<OpenFile> FaultFileSystem::createNew(std::string_view name) {
  enter(FileOperation::kCreateNew);
  return wrap(base_.createNew(name));
}

std::optional<FoundEntry> FaultFileSystem::findOrdinaryFile(const FileName& name) {
  enter(FileOperation::kFindOrdinaryFile);
  return base_.findOrdinaryFile(name);
}

void FaultFileSystem::deleteFound(const std::string& hostPath) {
  enter(FileOperation::kDeleteFound);
  base_.deleteFound(hostPath);
}

bool FaultFileSystem::sameFile(const FileName& name, const std::string& hostPath) noexcept {
  return base_.sameFile(name, hostPath);
}

}  // namespace dorvane::platform

#include "userlog/record_file.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string>

#include "platform/cp437/cp437_case.h"
#include "runtypes/memory_check.h"

namespace dorvane::userlog {
namespace {

using platform::Access;
using platform::FileFault;
using platform::FileSystemError;

// Record numbers from here on would put the record's offset past 32 bits.
constexpr std::uint32_t kRecordNumberBound = std::uint32_t{1} << 23;

// The codes of this layer, one for each condition the host tells apart.
constexpr int kHostFailure = 51;  // anything the host gives no condition of ours
constexpr int kFileNotFound = 53;
constexpr int kDeviceFailure = 57;
constexpr int kDiskFull = 61;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kTooManyOpen = 67;
constexpr int kNoSuchDrive = 68;
constexpr int kWriteProtected = 70;  // also a lock or sharing violation: another run's file
constexpr int kNotReady = 71;
constexpr int kMediaFault = 72;
constexpr int kAccessDenied = 75;
constexpr int kPathNotFound = 76;

[[noreturn]] void raise(int code) { throw RecordFileError(code); }

// Runs `body`, turning host failures into this layer's codes.
template <class Body>
decltype(auto) guarded(Body body) {
  try {
    return body();
  } catch (const FileSystemError& e) {
    raise(recordFileCode(e.fault()));
  } catch (const std::bad_alloc&) {
    raise(codes::kOutOfMemory);
  }
}

// Names are upper-cased by the console's rule, the code page's own: a name
// the run shows and the name handed to the host are one spelling.
std::string upperCased(std::string_view name) { return platform::cp437UpperCased(name); }

// A name that ends in a drive or a directory: it names no file.
bool endsInDirectory(std::string_view name) {
  const char end = name.back();
  return end == ':' || end == '\\' || end == '/';
}

// The directory search's form of a name: one that ends in a drive or a
// directory stands for every file there.
std::string searchPattern(std::string_view name) {
  std::string pattern(name);
  if (!pattern.empty() && endsInDirectory(pattern)) pattern += "*.*";
  return pattern;
}

// A name as the host sees it: the upper-cased spelling the run shows and
// the spelling typed, each in the search's form.
struct HostName {
  HostName(std::string_view name, std::string_view typedName)
      : shown(searchPattern(upperCased(name))), typed(searchPattern(typedName.empty() ? name : typedName)) {}
  [[nodiscard]] platform::FileName view() const { return {shown, typed}; }
  std::string shown;
  std::string typed;
};

std::uint64_t offsetOf(std::uint32_t recordNumber) { return std::uint64_t{recordNumber - 1} * kRecordSize; }

// A transfer on a file that was closed is a fault of the caller, not of the host.
void checkOpen(const RecordFile& file) {
  if (!file.isOpen()) raise(codes::kFirstInternal);
}

// A transfer whose record number is out of range: on a closed file every
// number is, and that is the caller's fault.
[[noreturn]] void refuseRecordNumber(const RecordFile& file) {
  checkOpen(file);
  raise(kBadRecordNumber);
}

}  // namespace

int recordFileCode(FileFault fault) noexcept {
  switch (fault) {
    case FileFault::kNotFound:
      return kFileNotFound;
    case FileFault::kPathNotFound:
      return kPathNotFound;
    case FileFault::kNoSuchDrive:
      return kNoSuchDrive;
    case FileFault::kAccessDenied:
      return kAccessDenied;
    case FileFault::kWriteProtected:
      return kWriteProtected;
    case FileFault::kTooManyOpen:
      return kTooManyOpen;
    case FileFault::kOutOfMemory:
      return codes::kOutOfMemory;
    case FileFault::kDiskFull:
      return kDiskFull;
    case FileFault::kNotReady:
      return kNotReady;
    case FileFault::kMediaFault:
      return kMediaFault;
    case FileFault::kDeviceFailure:
      return kDeviceFailure;
    case FileFault::kOther:
      break;
  }
  return kHostFailure;
}

void checkRecordFileName(std::string_view name) {
  if (name.empty() || platform::hasWildcard(name)) raise(kBadFileName);
}

// Once a pass, before its loop: cold, so that what the compiler inlines
// into the pass is its per-record work, not the open.
[[gnu::cold]] RecordFile& RecordFiles::openRecordFile(std::string_view name, std::string_view typed) {
  return guarded([&]() -> RecordFile& {
    checkRecordFileName(name);
    std::unique_ptr<RecordFile> file = reserveRecordFile();

    // Read and write first; a file refused that (a read-only one) may still
    // open for writing only or for reading only. A file that is not there
    // ends the attempts at once: it is never created.
    std::unique_ptr<platform::OpenFile> host;
    for (const Access access : {Access::kReadWrite, Access::kWriteOnly, Access::kReadOnly}) {
      try {
        host = openInput(name, typed, access);
        file->access_ = access;
        break;
      } catch (const FileSystemError& e) {
        if (e.fault() == FileFault::kNotFound || access == Access::kReadOnly) throw;
      }
    }
    return keep(std::move(file), std::move(host));
  });
}

RecordFile& RecordFiles::createRecordFile(std::string_view name) {
  return guarded([&]() -> RecordFile& {
    checkRecordFileName(name);
    const std::string upper = upperCased(name);
    std::unique_ptr<RecordFile> file = reserveRecordFile();
    std::unique_ptr<platform::OpenFile> host = fileSystem_.createNew(upper);
    file->access_ = Access::kReadWrite;
    return keep(std::move(file), std::move(host));
  });
}

std::unique_ptr<RecordFile> RecordFiles::reserveRecordFile() {
  try {
    checkAllocation(MemoryPoint::kRecordFile);
  } catch (const RunError& e) {
    raise(e.code());
  }
  auto file = std::make_unique<RecordFile>();
  file->buffer_ = std::make_unique<RecordFile::AlignedRecord>();
  files_.reserve(files_.size() + 1);  // the push_back of keep() cannot fail
  return file;
}

RecordFile& RecordFiles::keep(std::unique_ptr<RecordFile> file, std::unique_ptr<platform::OpenFile> host) noexcept {
  file->host_ = std::move(host);
  file->lastRecordNumber_ = kRecordNumberBound - 1;
  file->currentRecord_ = 0;
  files_.push_back(std::move(file));
  return *files_.back();
}

void RecordFiles::readRecord(RecordFile& file, std::uint32_t recordNumber) {
  // 1 to the last record number: one unsigned compare.
  if (recordNumber - 1 >= file.lastRecordNumber_) refuseRecordNumber(file);
  file.currentRecord_ = recordNumber;
  RecordBuffer& buffer = file.buffer_->bytes;
  const std::size_t arrived =
      guarded([&] { return file.host_->readAt(offsetOf(recordNumber), std::as_writable_bytes(std::span(buffer))); });
  // A record that lies partly or wholly past the end reads as what is
  // there, then NUL bytes.
  if (arrived < kRecordSize)
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(arrived), buffer.end(), std::uint8_t{0});
}

void RecordFiles::writeNextRecord(RecordFile& file) {
  checkOpen(file);  // a closed file has no buffer to send
  writeNextRecord(file, file.buffer());
}

void RecordFiles::writeNextRecord(RecordFile& file, const RecordBuffer& record) {
  if (file.currentRecord_ >= file.lastRecordNumber_) refuseRecordNumber(file);
  const std::uint32_t recordNumber = file.currentRecord_ + 1;
  const std::size_t accepted =
      guarded([&] { return file.host_->writeAt(offsetOf(recordNumber), std::as_bytes(std::span(record))); });
  // The bytes accepted stay in the file; the record does not count as
  // written, so that the next write is not placed after a hole.
  if (accepted < kRecordSize) raise(kDiskFull);
  file.currentRecord_ = recordNumber;
}

std::uint32_t RecordFiles::fileSizeBytes(RecordFile& file) {
  checkOpen(file);
  const std::uint64_t size = guarded([&] { return file.host_->size(); });
  // A size of 2^32 bytes or more has no 32-bit count: its records could not
  // be numbered either, so it fails as a bad record number would.
  if (size > std::numeric_limits<std::uint32_t>::max()) raise(kBadRecordNumber);
  return static_cast<std::uint32_t>(size);
}

void RecordFiles::checkStillNamed(RecordFile& file) {
  checkOpen(file);
  guarded([&] { file.host_->checkStillNamed(); });
}

void RecordFiles::closeRecordFile(RecordFile& file) noexcept {
  if (!file.isOpen()) return;
  file.lastRecordNumber_ = RecordFile::kNoRecord;
  file.host_->close();
  file.host_.reset();
  file.buffer_.reset();
}

void RecordFiles::closeAllFiles() noexcept {
  for (const std::unique_ptr<RecordFile>& file : files_) closeRecordFile(*file);
}

std::optional<FoundFile> RecordFiles::findOrdinaryFile(std::string_view name, std::string_view typed) noexcept {
  try {
    if (name.empty()) return std::nullopt;
    const HostName host(name, typed);
    return fileSystem_.findOrdinaryFile(host.view());
  } catch (...) {
    return std::nullopt;
  }
}

bool RecordFiles::ordinaryFileExists(std::string_view name, std::string_view typed) noexcept {
  return findOrdinaryFile(name, typed).has_value();
}

bool RecordFiles::findInput(std::string_view name, std::string_view typed) noexcept {
  try {
    if (name.empty() || endsInDirectory(name)) return false;
    std::optional<FoundFile> found = findOrdinaryFile(name, typed);
    if (!found) return false;
    inputs_.push_back({std::string(name), std::string(typed), std::move(*found)});
    return true;
  } catch (...) {
    return false;
  }
}

const FoundFile* RecordFiles::foundInput(std::string_view name, std::string_view typed) const noexcept {
  // The latest look-up of the name counts.
  for (auto input = inputs_.rbegin(); input != inputs_.rend(); ++input) {
    if (input->name == name && input->typed == typed) return &input->found;
  }
  return nullptr;
}

std::unique_ptr<platform::OpenFile> RecordFiles::openInput(std::string_view name, std::string_view typed,
                                                           Access access) {
  if (const FoundFile* found = foundInput(name, typed)) return fileSystem_.openFound(*found, access);
  return fileSystem_.openExisting({upperCased(name), std::string(typed.empty() ? name : typed)}, access);
}

void RecordFiles::deleteFile(const FoundFile& file) {
  guarded([&] { fileSystem_.deleteFound(file.hostPath); });
}

std::optional<std::uint64_t> RecordFiles::existingFileSize(std::string_view name, std::string_view typed) noexcept {
  try {
    checkRecordFileName(name);
    const std::unique_ptr<platform::OpenFile> host = openInput(name, typed, Access::kReadOnly);
    const std::uint64_t size = host->size();
    host->close();
    return size;
  } catch (...) {
    return std::nullopt;
  }
}

bool RecordFiles::namesFoundFile(std::string_view name, std::string_view typed, const FoundFile& file) noexcept {
  try {
    if (name.empty() || platform::hasWildcard(name)) return false;
    const std::string upper = upperCased(name);
    const std::string typedName(typed.empty() ? name : typed);
    return fileSystem_.sameFile({upper, typedName}, file.hostPath);
  } catch (...) {
    return false;
  }
}

}  // namespace dorvane::userlog

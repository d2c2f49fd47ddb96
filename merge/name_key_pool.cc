/*
 * Copies name keys back to back into fixed-size chunks, so a returned view stays valid while more
 * keys are stored, until release frees the chunks. A key that does not fit starts a new chunk.
 */
#include "merge/name_key_pool.h"

#include <new>

#include "merge/name_key.h"
#include "merge/short_copy.h"
#include "runtypes/memory_check.h"
#include "runtypes/run_error.h"

namespace dorvane::merge {
namespace {

constexpr std::size_t kKeysPerChunk = NameKeyPool::kChunkSize / kMaxNameKeySize;

}  // namespace

NameKeyPool::NameKeyPool(std::size_t maxKeys) {
  try {
    // Rounds up, counting every key at its longest: one key more than kKeysPerChunk reserves two
    // chunks.
    chunks_.reserve((maxKeys + kKeysPerChunk - 1) / kKeysPerChunk);
  } catch (const std::bad_alloc&) {
    raiseOutOfMemory();
  }
}

std::string_view NameKeyPool::store(std::string_view key) {
  makeRoomFor(key.size());
  char* copy = free_;
  copyShort(copy, key.data(), key.size());
  free_ += key.size();
  return {copy, key.size()};
}

void NameKeyPool::makeRoomFor(std::size_t size) {
  // A key holds at least its NUL, so size 0 cannot be one; the upper limit is what the reserved
  // chunk count relies on.
  if (size == 0 || size > kMaxNameKeySize) throw RunError(codes::kFirstInternal);
  if (!hasRoomFor(size)) addChunk();
}

void NameKeyPool::addChunk() {
  // More chunks than reserved means more keys than the table can hold.
  if (chunks_.size() == chunks_.capacity()) throw RunError(codes::kFirstInternal);
  try {
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
  } catch (const std::bad_alloc&) {
    raiseOutOfMemory();
  }
  free_ = chunks_.back().get();
  end_ = free_ + kChunkSize;
}

void NameKeyPool::release() noexcept {
  chunks_.clear();  // keeps the reserved list, frees the chunks
  free_ = nullptr;
  end_ = nullptr;
}

}  // namespace dorvane::merge

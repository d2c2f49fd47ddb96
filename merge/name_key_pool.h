// The storage of the remembered name keys: large chunks, filled one key after
// another and released all at once, so that remembering a key rarely
// allocates and emptying the table frees every byte the keys held.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "merge/name_key.h"

namespace dorvane::merge {

class NameKeyPool {
 public:
  static constexpr std::size_t kChunkSize = 64 * 1024;

  // Reserves the list of chunks for `maxKeys` keys of up to kMaxNameKeySize
  // bytes, so that storing never grows the list itself.
  explicit NameKeyPool(std::size_t maxKeys);
  NameKeyPool(const NameKeyPool&) = delete;
  NameKeyPool& operator=(const NameKeyPool&) = delete;

  // Copies `key` (1 to kMaxNameKeySize bytes) into the pool and returns the
  // copy, valid until release(). Raises code 7 when memory runs out, with the
  // pool unchanged.
  [[nodiscard]] std::string_view store(std::string_view key);
  // True when a key of `size` bytes fits the chunk in hand: storing it
  // allocates nothing and cannot run out of memory.
  [[nodiscard]] bool hasRoomFor(std::size_t size) const noexcept {
    return static_cast<std::size_t>(end_ - free_) >= size;
  }
  // Takes a new chunk unless a store of `size` bytes (1 to kMaxNameKeySize)
  // fits the one in hand. Raises code 7 when memory runs out, with the pool
  // unchanged.
  void makeRoomFor(std::size_t size);
  // Frees every chunk; every copy handed out is invalid afterwards.
  void release() noexcept;

  [[nodiscard]] bool empty() const noexcept { return chunks_.empty(); }

 private:
  void addChunk();

  std::vector<std::unique_ptr<char[]>> chunks_;
  // The untaken bytes of the last chunk, [free_, end_); both null before the
  // first chunk, so that the first store finds no space.
  char* free_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace dorvane::merge

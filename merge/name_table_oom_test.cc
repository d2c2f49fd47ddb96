// Real allocation failures: this binary replaces every form of the global
// operator new (single and array, plain, aligned and non-throwing, which the
// sanitizers' runtime keeps apart) so that a test can make the next
// allocations fail whichever form the code under test uses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "merge/name_key.h"
#include "merge/name_table.h"
#include "merge/name_table_test_support.h"
#include "runtypes/run_error.h"
#include "runtypes/run_error_test_support.h"

namespace {
int allocationsToFail = 0;

// The one allocator behind every form: null when the allocation is to fail.
// An over-aligned block is cut from a larger plain one, whose start is kept
// just before it for the aligned forms of delete (std::aligned_alloc is not
// there on every host, Windows lacks it).
void* allocate(std::size_t size, std::size_t alignment) noexcept {
  if (allocationsToFail > 0) {
    --allocationsToFail;
    return nullptr;
  }
  if (size == 0) size = 1;
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* raw = std::malloc(size + alignment + sizeof(void*));
  if (raw == nullptr) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
  void** aligned = reinterpret_cast<void**>((start + alignment - 1) / alignment * alignment);
  aligned[-1] = raw;
  return aligned;
}

void release(void* p, std::size_t alignment) noexcept {
  if (p == nullptr) return;
  std::free(alignment <= alignof(std::max_align_t) ? p : static_cast<void**>(p)[-1]);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
  if (void* p = allocate(size, alignment)) return p;
  throw std::bad_alloc();
}

constexpr std::size_t kPlain = alignof(std::max_align_t);
}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocateOrThrow(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  release(p, static_cast<std::size_t>(a));
}
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  release(p, static_cast<std::size_t>(a));
}

namespace dorvane::merge {
namespace {

using namespace std::string_literals;

// A key of the greatest length, distinct for every n.
std::string longKey(int n) {
  std::string key(kMaxNameKeySize, 'k');
  const std::string number = std::to_string(n);
  key.replace(0, number.size(), number);
  key.back() = '\0';
  return key;
}

TEST(NameTableOutOfMemory, KeyStoreFailsWholeAndRestartsIntoAFreshTable) {
  NameTable table;
  userlog::RecordBuffer record = testing::makeRecord("X");
  float marked = 0;
  DirectStepRunner direct;
  // 127 keys of 513 bytes fill the first 64 KiB chunk; the 128th needs a new one.
  for (int n = 1; n <= 127; ++n) table.checkAndRemember(longKey(n), Pass::kFirst, record, marked, direct);
  const std::string key = longKey(128);

  allocationsToFail = 1;
  EXPECT_EQ(raisedCode([&] { table.checkAndRemember(key, Pass::kFirst, record, marked, direct); }),
            codes::kOutOfMemory);
  EXPECT_EQ(table.nameCount(), 128);
  EXPECT_EQ(table.slot(129), "");

  testing::ResettingStepRunner steps(table);
  allocationsToFail = 1;
  table.checkAndRemember(key, Pass::kFirst, record, marked, steps);
  EXPECT_EQ(table.nameCount(), 1);
  EXPECT_EQ(table.slot(1), key);
  EXPECT_EQ(table.slot(2), "");
}

// Taking a key allocates nothing: with every allocation failing it still
// succeeds.
TEST(NameTableOutOfMemory, ComputingAKeyNeedsNoAllocation) {
  const userlog::RecordBuffer record = testing::makeRecord("A NAME LONGER THAN A SHORT STRING");
  NameKeyBuffer key;
  allocationsToFail = 1000;
  recordNameKeyInto(record, key);
  allocationsToFail = 0;
  EXPECT_EQ(key.view(), "A NAME LONGER THAN A SHORT STRING\0"s);
}

TEST(NameTableOutOfMemory, ATableThatCannotBeCreatedRaisesCode7) {
  allocationsToFail = 1;
  EXPECT_EQ(raisedCode([] { NameTable table; }), codes::kOutOfMemory);
  allocationsToFail = 0;
}

}  // namespace
}  // namespace dorvane::merge

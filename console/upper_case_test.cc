#include "console/upper_case.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/testing/allocation_faults.h"
#include "runtypes/memory_check.h"
#include "runtypes/run_error.h"
#include "runtypes/run_error_test_support.h"

namespace dorvane::console {
namespace {

TEST(UpperCaseTest, LettersAndCodePageLetters) {
  EXPECT_EQ(upperCase("a.bbs yz"), "A.BBS YZ");
  EXPECT_EQ(upperCase("y"), "Y");
  EXPECT_EQ(upperCase("`{@["), "`{@[");  // the neighbours of a-z and A-Z
  EXPECT_EQ(upperCase(""), "");
  // The seven mapped letters, and neighbours that have no upper case here:
  // â (0x83), à (0x85), ê (0x88), É itself.
  EXPECT_EQ(upperCase("\x84\x94\x81\x82\xA4\x86\x87"), "\x8E\x99\x9A\x90\xA5\x8F\x80");
  EXPECT_EQ(upperCase("\x83\x85\x88\x90"), "\x83\x85\x88\x90");
}

TEST(UpperCaseTest, KeepsNulAndLength) {
  const std::string functionKey("\0\x3b", 2);  // F1
  EXPECT_EQ(upperCase(functionKey), functionKey);
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(upperCase(withNul), std::string("A\0B", 3));
}

TEST(UpperCaseTest, EveryOtherByteUnchanged) {
  int changed = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    if (upperCase(byte) != byte) ++changed;
  }
  EXPECT_EQ(changed, 26 + 7);
}

TEST(UpperCaseTest, AllocationFailureIsCodeSeven) {
  platform::ScopedAllocationFaults allocations;
  allocations.failEverywhere();
  EXPECT_EQ(raisedCode([] { (void)upperCase("y"); }), codes::kOutOfMemory);
}

}  // namespace
}  // namespace dorvane::console

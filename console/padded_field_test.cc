#include "console/padded_field.h"

#include <array>
#include <cstddef>
#include <string>

#include <gtest/gtest.h>

namespace dorvane::console {
namespace {

// Bytes kept before and after the field, to catch a store outside it.
constexpr std::size_t kGuard = 16;
constexpr char kUntouched = '\xEE';

template <std::size_t Width>
void expectAgreementForEveryLength() {
  // Source bytes of all values, blanks and NULs among them; more than the
  // width may be read.
  std::array<char, Width + kGuard> text{};
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 37 + 1);
  text[3] = ' ';
  text[5] = '\0';
  for (std::size_t length = 0; length <= Width + 5; ++length) {
    for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      SCOPED_TRACE(testing::Message() << "width " << Width << ", length " << length << ", start " << start);
      std::array<char, kGuard + Width + kGuard> expected;
      std::array<char, kGuard + Width + kGuard> actual;
      expected.fill(kUntouched);
      actual.fill(kUntouched);
      copyPaddedReference<Width>(expected.data() + kGuard + start % 2, text.data() + start % 8, length);
      copyPadded<Width>(actual.data() + kGuard + start % 2, text.data() + start % 8, length);
      ASSERT_EQ(std::string(actual.begin(), actual.end()), std::string(expected.begin(), expected.end()));
    }
  }
}

// Every length up to the width and a few beyond it (a longer text is cut),
// from starts that are and are not aligned: the fast copy leaves exactly
// the bytes that the plain one leaves, and nothing outside the field.
TEST(PaddedFieldTest, AgreesWithThePlainCopyForEveryLength) {
  expectAgreementForEveryLength<20>();
  expectAgreementForEveryLength<16>();
  expectAgreementForEveryLength<32>();
  expectAgreementForEveryLength<8>();  // too narrow for the vectors: the plain copy
}

TEST(PaddedFieldTest, CutsALongKeyAndFillsAShortOne) {
  const std::string longKey = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 bytes
  std::array<char, 20> field{};
  copyPadded<20>(field.data(), longKey.data(), longKey.size());
  EXPECT_EQ(std::string(field.begin(), field.end()), "ABCDEFGHIJKLMNOPQRST");
  const std::string shortKey = std::string("BOB\0", 4) + std::string(28, 'x');  // readable beyond the key
  copyPadded<20>(field.data(), shortKey.data(), 4);
  EXPECT_EQ(std::string(field.begin(), field.end()), std::string("BOB\0", 4) + std::string(16, ' '));
}

}  // namespace
}  // namespace dorvane::console

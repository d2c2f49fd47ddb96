#include "console/number_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "runtypes/run_error.h"

namespace dorvane::console {

namespace {

// Every magnitude is first expressed with this many significant digits, and
// only then cut to the digit count of its kind.
constexpr int kWorkingDigits = 18;

// Enough digits after the point to hold the exact decimal value of any
// float: the longest (around the smallest normal float) has 112.
constexpr int kExactFloatPrecision = 150;

// A decimal magnitude: 0.d1 d2 ... d(count) times 10^point, so `point` is
// the number of integer digits (0 or negative below 1).
struct Decimal {
  std::array<char, kExactFloatPrecision + 8> digits{};
  int count = 0;
  int point = 0;
};

// Keeps the first `keep` digits, rounding half up on the digit after them.
void roundTo(Decimal& d, int keep) {
  if (d.count <= keep) return;
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.count = keep;
  if (!up) return;
  for (int i = keep - 1; i >= 0; --i) {
    char& digit = d.digits[static_cast<std::size_t>(i)];
    if (digit != '9') {
      ++digit;
      return;
    }
    digit = '0';
  }
  // 99...9 carried out of its first digit: 10...0, one more integer digit.
  d.digits[0] = '1';
  ++d.point;
}

void dropTrailingZeros(Decimal& d) {
  while (d.count > 1 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
}

class Output {
 public:
  explicit Output(NumberText& text) : text_(text) {}
  void put(char c) { text_.bytes[text_.size++] = c; }
  void put(const char* first, const char* last) {
    while (first != last) put(*first++);
  }
  void zeros(int count) {
    for (int i = 0; i < count; ++i) put('0');
  }
  void decimal(unsigned value) {
    std::array<char, 12> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    put(buffer.data(), result.ptr);
  }

 private:
  NumberText& text_;
};

// Integer, fraction or E form of a rounded, trimmed magnitude.
void writeDigits(Output& out, const Decimal& d, int n) {
  const char* digits = d.digits.data();
  const int s = d.count;
  const int p = d.point;
  if (p >= s && p <= n) {
    out.put(digits, digits + s);
    out.zeros(p - s);
    return;
  }
  if (p < s && s - p <= n) {
    if (p <= 0) {
      out.put('.');
      out.zeros(-p);
      out.put(digits, digits + s);
    } else {
      out.put(digits, digits + p);
      out.put('.');
      out.put(digits + p, digits + s);
    }
    return;
  }
  out.put(digits[0]);
  if (s > 1) {
    out.put('.');
    out.put(digits + 1, digits + s);
  }
  if (p > n) {
    out.put('E');
    out.put('+');
    out.decimal(static_cast<unsigned>(p - 1));
  } else {
    out.put('E');
    out.put('-');
    out.decimal(static_cast<unsigned>(1 - p));
  }
}

NumberText zeroText() {
  NumberText text;
  Output out(text);
  out.put(' ');
  out.put('0');
  out.put(' ');
  return text;
}

// A whole magnitude of at most n digits needs no rounding: its digits as
// they are. This is the path of every record number and count.
NumberText wholeText(bool negative, std::uint64_t magnitude) {
  NumberText text;
  text.bytes[0] = negative ? '-' : ' ';
  char* const first = text.bytes.data() + 1;
  char* const last = text.bytes.data() + text.bytes.size();
  // Record numbers and counts fit in 32 bits, whose digits cost less to take.
  const auto digits = magnitude <= UINT32_MAX ? std::to_chars(first, last, static_cast<std::uint32_t>(magnitude))
                                              : std::to_chars(first, last, magnitude);
  *digits.ptr = ' ';
  text.size = static_cast<std::size_t>(digits.ptr + 1 - text.bytes.data());
  return text;
}

NumberText roundedText(bool negative, Decimal& d, int n) {
  roundTo(d, kWorkingDigits);
  roundTo(d, n);
  dropTrailingZeros(d);
  NumberText text;
  Output out(text);
  out.put(negative ? '-' : ' ');
  writeDigits(out, d, n);
  out.put(' ');
  return text;
}

}  // namespace

NumberText formatNumberText(float value) {
  if (!std::isfinite(value)) throw RunError(codes::kBadNumber);
  if (value == 0.0f) return zeroText();  // also -0
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude < 1e7 && magnitude == std::trunc(magnitude)) {
    return wholeText(negative, static_cast<std::uint64_t>(magnitude));
  }

  // The exact decimal value of the float: "d.ddd...e+XX".
  std::array<char, kExactFloatPrecision + 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, kExactFloatPrecision);
  if (result.ec != std::errc()) throw RunError(codes::kUnexpectedFailure);
  Decimal d;
  const char* c = buffer.data();
  for (; *c != 'e'; ++c) {
    if (*c != '.') d.digits[static_cast<std::size_t>(d.count++)] = *c;
  }
  ++c;  // 'e'
  const bool negativeExponent = *c == '-';
  ++c;  // sign
  int exponent = 0;
  std::from_chars(c, result.ptr, exponent);
  d.point = (negativeExponent ? -exponent : exponent) + 1;
  return roundedText(negative, d, kFloatDigits);
}

NumberText formatNumberText(std::int64_t value) {
  if (value == 0) return zeroText();
  const bool negative = value < 0;
  // Unsigned negation, so that the most negative value has its magnitude too.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  constexpr std::uint64_t kFirstTooLong = 1'000'000'000'000'000;  // 10^15
  if (magnitude < kFirstTooLong) return wholeText(negative, magnitude);

  Decimal d;
  const auto result = std::to_chars(d.digits.data(), d.digits.data() + d.digits.size(), magnitude);
  d.count = static_cast<int>(result.ptr - d.digits.data());
  d.point = d.count;
  return roundedText(negative, d, kIntegerDigits);
}

}  // namespace dorvane::console

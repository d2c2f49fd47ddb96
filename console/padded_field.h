// A text cut or filled up with blanks to a fixed width, as the progress
// row's name field shows a name key. This runs for every record, so on x86
// the bytes and the blanks are chosen sixteen at a time by masks that the
// text's length picks; copyPaddedReference is the plain form that it must
// always agree with.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dorvane::console {

// to[0, Width) becomes the first min(length, Width) bytes of `from`, then
// blanks.
template <std::size_t Width>
void copyPaddedReference(char* to, const char* from, std::size_t length) noexcept {
  const std::size_t count = std::min(length, Width);
  std::memcpy(to, from, count);
  std::memset(to + count, ' ', Width - count);
}

namespace detail {
// For a text of `count` bytes, the Width bytes from Width - count on: in
// `keep`, 0xFF where the text's bytes stay; in `padding`, a blank where
// they do not, 0 where they do.
template <std::size_t Width>
struct PaddingMasks {
  static constexpr std::array<char, 2 * Width> keep = [] {
    std::array<char, 2 * Width> bytes{};
    for (std::size_t i = 0; i < Width; ++i) bytes[i] = static_cast<char>(0xFF);
    return bytes;
  }();
  static constexpr std::array<char, 2 * Width> padding = [] {
    std::array<char, 2 * Width> bytes{};
    for (std::size_t i = Width; i < 2 * Width; ++i) bytes[i] = ' ';
    return bytes;
  }();
};
}  // namespace detail

// The same bytes as copyPaddedReference; `from` must have Width bytes that
// may be read, whatever `length` is. A width of 16 to 32 goes as two runs
// of sixteen bytes that may overlap, each taken as (text AND keep) OR
// padding with the masks that the length picks.
template <std::size_t Width>
void copyPadded(char* to, const char* from, std::size_t length) noexcept {
#if defined(__SSE2__)
  if constexpr (Width >= 16 && Width <= 32) {
    const std::size_t maskStart = Width - std::min(length, Width);
    const char* keep = detail::PaddingMasks<Width>::keep.data() + maskStart;
    const char* padding = detail::PaddingMasks<Width>::padding.data() + maskStart;
    const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const auto copySixteen = [&](std::size_t at) {
      const __m128i bytes = _mm_or_si128(_mm_and_si128(load(from + at), load(keep + at)), load(padding + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), bytes);
    };
    copySixteen(0);
    copySixteen(Width - 16);
    return;
  }
#endif
  copyPaddedReference<Width>(to, from, length);
}

}  // namespace dorvane::console

// A text cut or filled up with blanks to a fixed width, as the progress
// row's name field shows a name key. This runs for every record, so on x86
// the bytes and the blanks are chosen sixteen at a time by a mask of the
// positions below the text's length; copyPaddedReference is the plain form
// that it must always agree with.
#pragma once

#include <algorithm>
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

// The same bytes as copyPaddedReference; `from` must have Width bytes that
// may be read, whatever `length` is. A width of 16 to 32 goes as two loads
// and two stores of sixteen bytes that may overlap.
template <std::size_t Width>
void copyPadded(char* to, const char* from, std::size_t length) noexcept {
#if defined(__SSE2__)
  if constexpr (Width >= 16 && Width <= 32) {
    constexpr char kSecond = static_cast<char>(Width - 16);
    const __m128i first = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i second = _mm_add_epi8(first, _mm_set1_epi8(kSecond));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(std::min(length, Width)));
    const __m128i blanks = _mm_set1_epi8(' ');
    // Each byte of the text where its position is below the limit, else a blank.
    const auto padded = [&](const char* at, __m128i positions) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i kept = _mm_cmpgt_epi8(limit, positions);
      return _mm_or_si128(_mm_and_si128(kept, bytes), _mm_andnot_si128(kept, blanks));
    };
    const __m128i head = padded(from, first);
    const __m128i tail = padded(from + (Width - 16), second);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), head);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + (Width - 16)), tail);
    return;
  }
#endif
  copyPaddedReference<Width>(to, from, length);
}

}  // namespace dorvane::console

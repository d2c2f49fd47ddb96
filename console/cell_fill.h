// Filling a run of screen cells from text bytes and one attribute. This runs
// for every item written, and for the name field of every record's progress
// row, so on x86 it interleaves the bytes with the attribute sixteen, eight
// or four at a time;
// fillCellsReference is the plain loop that it must always agree with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/screen_grid.h"

namespace dorvane::console {

// Cell i becomes text byte i with `attribute`, for i below `count`.
inline void fillCellsReference(platform::Cell* cells, const char* text, std::size_t count, std::uint8_t attribute) {
  for (std::size_t i = 0; i < count; ++i) cells[i] = platform::Cell{static_cast<std::uint8_t>(text[i]), attribute};
}

// An attribute as the fill takes it: on x86 spread over a vector, which a
// writer that fills with one attribute again and again may keep.
struct CellAttribute {
  explicit CellAttribute(std::uint8_t attribute = 0x07) noexcept
      : value(attribute)
#if defined(__SSE2__)
        ,
        spread(_mm_set1_epi8(static_cast<char>(attribute)))
#endif
  {
  }
  std::uint8_t value;
#if defined(__SSE2__)
  __m128i spread;
#endif
};

// The same cells as fillCellsReference. Groups of sixteen (then eight, or
// four) cells are stored as two vectors (one) each; a last group that would
// run past `count` instead ends at it, storing some cells of the group
// before it again. Only the `count` bytes of `text` are read.
inline void fillCells(platform::Cell* cells, const char* text, std::size_t count, const CellAttribute& attribute) {
#if defined(__SSE2__)
  static_assert(sizeof(platform::Cell) == 2 && offsetof(platform::Cell, character) == 0 &&
                offsetof(platform::Cell, attribute) == 1);
  auto* out = reinterpret_cast<unsigned char*>(cells);
  const __m128i attributes = attribute.spread;
  const auto putEight = [&](std::size_t at) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * at), _mm_unpacklo_epi8(bytes, attributes));
  };
  if (count >= 16) {
    const auto putSixteen = [&](std::size_t at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * at), _mm_unpacklo_epi8(bytes, attributes));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * at + 16), _mm_unpackhi_epi8(bytes, attributes));
    };
    // The last eight of the sixteen bytes that end at `count`.
    const auto putLastEight = [&] {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + count - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * (count - 8)), _mm_unpackhi_epi8(bytes, attributes));
    };
    std::size_t at = 0;
    for (; at + 16 <= count; at += 16) putSixteen(at);
    if (count - at > 8) {
      putSixteen(count - 16);
    } else if (at < count) {
      putLastEight();
    }
    return;
  }
  if (count >= 8) {
    putEight(0);
    if (count > 8) putEight(count - 8);
    return;
  }
  if (count >= 4) {
    const auto putFour = [&](std::size_t at) {
      std::int32_t four = 0;
      std::memcpy(&four, text + at, sizeof four);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * at),
                       _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), attributes));
    };
    putFour(0);
    putFour(count - 4);
    return;
  }
#endif
  fillCellsReference(cells, text, count, attribute.value);
}
inline void fillCells(platform::Cell* cells, const char* text, std::size_t count, std::uint8_t attribute) {
  fillCells(cells, text, count, CellAttribute(attribute));
}

}  // namespace dorvane::console

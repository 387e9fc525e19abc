// Which bytes of a block are in-word bytes (those kFoldTable keeps: letters,
// digits, "'" and "-"), sixteen at once, for the scans that cut a text into
// its runs of them.
#ifndef VERNA_CHARSET_WORD_BYTES_H_
#define VERNA_CHARSET_WORD_BYTES_H_

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "charset/tables.h"

inline constexpr int kWordMaskBytes = 16;

#if defined(__SSE2__)

// Lanes of `bytes` from `low` to `high`: shifted so that the range starts at
// the signed minimum, one signed compare tells it.
inline __m128i BytesInRange(__m128i bytes, uint8_t low, uint8_t high) {
  const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + high - low + 1)));
}

// Bit k set when byte k of the sixteen at `bytes` is an in-word byte.
inline uint32_t InWordMask(const uint8_t* bytes) {
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  __m128i in = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\'')),
                            _mm_cmpeq_epi8(b, _mm_set1_epi8('-')));
  in = _mm_or_si128(in, BytesInRange(b, '0', '9'));
  in = _mm_or_si128(in, BytesInRange(b, 'A', 'Z'));
  in = _mm_or_si128(in, BytesInRange(b, 'a', 'z'));
  in = _mm_or_si128(in, BytesInRange(b, 0x80, 0xAF));  // А to п
  in = _mm_or_si128(in, BytesInRange(b, 0xE0, 0xF7));  // р to я, Ё to ў
  return static_cast<uint32_t>(_mm_movemask_epi8(in));
}

#else

inline uint32_t InWordMask(const uint8_t* bytes) {
  uint32_t mask = 0;
  for (int k = 0; k < kWordMaskBytes; ++k) mask |= uint32_t{kFoldTable[bytes[k]] != '*'} << k;
  return mask;
}

#endif

#endif  // VERNA_CHARSET_WORD_BYTES_H_

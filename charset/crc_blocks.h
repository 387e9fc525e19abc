// Zip's CRC-32 of an e-book's entries by carry-less products: the reflected
// polynomial 0xEDB88320 folded 64 bytes at a time (PCLMUL, asked once at
// run time), or 256 at a time where the processor multiplies four pairs in
// one instruction (VPCLMULQDQ with AVX-512), which halves the time the
// checksum takes of an EPUB's save again. What is left (fewer than 64
// bytes, or a processor with neither) is the caller's, by zlib's tables.
// The build without vector instructions (VERNA_SCALAR_ONLY) takes none.
#ifndef VERNA_CHARSET_CRC_BLOCKS_H_
#define VERNA_CHARSET_CRC_BLOCKS_H_

#include <cstdint>

#include "charset/byte_blocks.h"

#if defined(VERNA_BYTE_BLOCKS_SSSE3)
#include <immintrin.h>

namespace byte_blocks_clmul {

// The constants are x^k mod P for the distances folded (512 +- 32, 128 +-
// 32, 64), then P and its Barrett inverse.
inline __m128i ByFour() { return _mm_set_epi64x(0x01c6e41596, 0x0154442bd4); }

// Four blocks of 16 bytes `x`, the register folded over the bytes before
// `at`, folded on over the rest of `length` (a multiple of 16) and reduced
// to the 32 bits of the register.
__attribute__((target("pclmul,sse2"))) inline uint32_t FoldCrcFrom(__m128i x[4],
                                                                  const uint8_t* bytes,
                                                                  int64_t at, int64_t length) {
  using byte_blocks_sse2::Load;
  const __m128i by_four = ByFour();
  const __m128i by_one = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  for (; length - at >= 64; at += 64) {
    for (int k = 0; k < 4; ++k) {
      x[k] = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x[k], by_four, 0x00),
                                         _mm_clmulepi64_si128(x[k], by_four, 0x11)),
                           Load(bytes + at + 16 * k));
    }
  }
  __m128i sum = x[0];
  for (int k = 1; k < 4; ++k) {
    sum = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(sum, by_one, 0x00),
                                      _mm_clmulepi64_si128(sum, by_one, 0x11)),
                        x[k]);
  }
  for (; length - at >= 16; at += 16) {
    sum = _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(sum, by_one, 0x00),
                                      _mm_clmulepi64_si128(sum, by_one, 0x11)),
                        Load(bytes + at));
  }
  // 128 bits to 64, then Barrett's reduction to 32.
  const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
  sum = _mm_xor_si128(_mm_srli_si128(sum, 8), _mm_clmulepi64_si128(sum, by_one, 0x10));
  sum = _mm_xor_si128(_mm_srli_si128(sum, 4),
                      _mm_clmulepi64_si128(_mm_and_si128(sum, low32),
                                           _mm_set_epi64x(0, 0x0163cd6124), 0x00));
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  __m128i reduce = _mm_clmulepi64_si128(_mm_and_si128(sum, low32), poly, 0x10);
  reduce = _mm_clmulepi64_si128(_mm_and_si128(reduce, low32), poly, 0x00);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(_mm_xor_si128(sum, reduce), 4)));
}

// `crc` is the register as it stands (inverted), and `length` a multiple
// of 16, at least 64.
__attribute__((target("pclmul,sse2"))) inline uint32_t FoldCrc(uint32_t crc, const uint8_t* bytes,
                                                              int64_t length) {
  using byte_blocks_sse2::Load;
  __m128i x[4] = {_mm_xor_si128(Load(bytes), _mm_cvtsi32_si128(static_cast<int>(crc))),
                  Load(bytes + 16), Load(bytes + 32), Load(bytes + 48)};
  return FoldCrcFrom(x, bytes, 64, length);
}

// The same 256 bytes at a time, four registers of four blocks each folded
// over 2048 bits (x^k mod P for 2048 +- 32), then the four folded into one
// and handed on as its four blocks; `length` at least 256.
__attribute__((target("avx512f,vpclmulqdq,pclmul,sse2"))) inline uint32_t FoldCrcWide(
    uint32_t crc, const uint8_t* bytes, int64_t length) {
  // Each block's constants (the products take both from the same block);
  // set one by one, as the broadcast's header makes GCC 12 warn.
  const __m512i by_sixteen = _mm512_set_epi64(0x01322d1430, 0x011542778a, 0x01322d1430,
                                              0x011542778a, 0x01322d1430, 0x011542778a,
                                              0x01322d1430, 0x011542778a);
  const __m512i by_four = _mm512_set_epi64(0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4,
                                           0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4);
  __m512i z[4];
  for (int k = 0; k < 4; ++k) z[k] = _mm512_loadu_si512(bytes + 64 * k);
  z[0] = _mm512_xor_si512(z[0], _mm512_inserti32x4(_mm512_setzero_si512(),
                                                   _mm_cvtsi32_si128(static_cast<int>(crc)), 0));
  int64_t at = 256;
  for (; length - at >= 256; at += 256) {
    for (int k = 0; k < 4; ++k) {
      // 0x96: the exclusive or of all three.
      z[k] = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(z[k], by_sixteen, 0x00),
                                       _mm512_clmulepi64_epi128(z[k], by_sixteen, 0x11),
                                       _mm512_loadu_si512(bytes + at + 64 * k), 0x96);
    }
  }
  __m512i sum = z[0];
  for (int k = 1; k < 4; ++k) {
    sum = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(sum, by_four, 0x00),
                                    _mm512_clmulepi64_epi128(sum, by_four, 0x11), z[k], 0x96);
  }
  __m128i x[4];
  _mm512_storeu_si512(x, sum);
  return FoldCrcFrom(x, bytes, at, length);
}

}  // namespace byte_blocks_clmul

#endif

// The CRC-32 (zip's) of the first bytes of `length`, 64 or more and a
// multiple of 16, added to `*crc`, where the processor has the carry-less
// product; returns how many bytes that was (0 where it has not, or for
// fewer than 64 bytes), the rest for the caller's table.
inline int64_t AddBlocksToCrc(uint32_t* crc, const uint8_t* bytes, int64_t length) {
#if defined(VERNA_BYTE_BLOCKS_SSSE3)
  static const bool has_product = __builtin_cpu_supports("pclmul") != 0;
  static const bool has_wide_product =
      __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("vpclmulqdq") != 0;
  if (!has_product || length < 64) return 0;
  const int64_t taken = length & ~int64_t{15};
  *crc = has_wide_product && taken >= 256 ? ~byte_blocks_clmul::FoldCrcWide(~*crc, bytes, taken)
                                          : ~byte_blocks_clmul::FoldCrc(~*crc, bytes, taken);
  return taken;
#else
  (void)crc;
  (void)bytes;
  (void)length;
  return 0;
#endif
}

#endif  // VERNA_CHARSET_CRC_BLOCKS_H_

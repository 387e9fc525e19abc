// Sixteen bytes at a time: which bytes of a block are of a kind, as the
// bits of a number, the cp1251 letters of a block made cp866, the cp866
// letters of an e-book's text made UTF-8 (the zip entries' CRC-32 by
// carry-less products is in crc_blocks.h).
//
// The steps that copy most of a book as it stands (the code-page step,
// layout, cleanup, dehyphenation's scan of the book) ask of every byte
// whether a rule takes it; most bytes are letters that none does. Asked of
// sixteen bytes at once, with the processor's vector instructions (SSE2,
// which every x86-64 processor has), the whole program takes a third of
// the time on a book of 2 MB. Where the processor also has SSSE3 (asked
// once at run time), its byte shuffle packs a block without the bytes a
// step drops (CR and NUL, the lead bytes of UTF-8 letters), so that those
// no longer end a block. This file and crc_blocks.h are the only places
// such instructions are written; where they are missing, or the build
// asks for it (VERNA_SCALAR_ONLY, as the sanitizer build of the tests
// does), the steps take their bytes one at a time by their own tables
// instead.
//
// Every block function reads exactly the sixteen bytes from `bytes` (the
// callers make sure they are there; ConvertUtf8Letters reads one more) and
// sets bit k for byte k; a run reads blocks while they are whole.
#ifndef VERNA_CHARSET_BYTE_BLOCKS_H_
#define VERNA_CHARSET_BYTE_BLOCKS_H_

#include <cstdint>
#include <cstring>
#include <initializer_list>

#if defined(__SSE2__) && !defined(VERNA_SCALAR_ONLY)
#define VERNA_BYTE_BLOCKS_SSE2 1
#include <emmintrin.h>
// SSSE3's byte shuffle, which not every x86-64 processor has: compiled for
// it function by function and taken only where the processor says it has it.
#if defined(__GNUC__) || defined(__clang__)
#define VERNA_BYTE_BLOCKS_SSSE3 1
#include <tmmintrin.h>
#include <wmmintrin.h>
#endif
#endif

inline constexpr int kBlockBytes = 16;

// Whether the steps take blocks at all: a block a byte at a time costs more
// than the steps' own byte-at-a-time loops, so without vector instructions
// they keep to those, and the functions below serve only to hold the vector
// ones to what the bytes' tables say.
#if defined(VERNA_BYTE_BLOCKS_SSE2)
inline constexpr bool kBlocksPay = true;
#else
inline constexpr bool kBlocksPay = false;
#endif

// The place of the lowest bit set in `bits`, which is not 0.
inline int LowestSetBit(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(bits);
#else
  int place = 0;
  while (((bits >> place) & 1) == 0) ++place;
  return place;
#endif
}

// The place of the highest bit set in `bits`, which is not 0.
inline int HighestSetBit(uint32_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return 31 - __builtin_clz(bits);
#else
  int place = 31;
  while (((bits >> place) & 1) == 0) --place;
  return place;
#endif
}

// Whether the processor packs the bytes of a block (SSSE3): the code-page
// step's runs drop CR and NUL with it, and the UTF-8 conversion the lead
// bytes of the letters. Never where the SSE2 blocks are off.
inline bool ShufflePays() {
#if defined(VERNA_BYTE_BLOCKS_SSSE3)
  static const bool has_shuffle = __builtin_cpu_supports("ssse3");
  return has_shuffle;
#else
  return false;
#endif
}

// How many bytes from the first are not marked in `mask` (16 when none is).
inline int LeadingUnmarked(uint32_t mask) {
  return mask == 0 ? kBlockBytes : LowestSetBit(mask);
}

#if defined(VERNA_BYTE_BLOCKS_SSE2)

namespace byte_blocks_sse2 {

inline __m128i Load(const uint8_t* bytes) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

// Lanes from `low` to `high`: shifted so that the range starts at the
// signed minimum, one signed compare tells it.
inline __m128i InRange(__m128i lanes, uint8_t low, uint8_t high) {
  const __m128i shifted = _mm_add_epi8(lanes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + high - low + 1)));
}

inline __m128i EqualToAny(__m128i) { return _mm_setzero_si128(); }

template <typename... Rest>
inline __m128i EqualToAny(__m128i lanes, uint8_t value, Rest... rest) {
  return _mm_or_si128(_mm_cmpeq_epi8(lanes, _mm_set1_epi8(static_cast<char>(value))),
                      EqualToAny(lanes, rest...));
}

inline uint32_t Bits(__m128i lanes) { return static_cast<uint32_t>(_mm_movemask_epi8(lanes)); }

// cp1251 letters to their cp866 places, the other bytes as they are.
inline __m128i WinImages(__m128i bytes) {
  const __m128i letter = InRange(bytes, 0xC0, 0xFF);
  const __m128i late = InRange(bytes, 0xF0, 0xFF);
  const __m128i lower_by = _mm_sub_epi8(_mm_and_si128(letter, _mm_set1_epi8(0x40)),
                                        _mm_and_si128(late, _mm_set1_epi8(0x30)));
  return _mm_sub_epi8(bytes, lower_by);
}

}  // namespace byte_blocks_sse2

#endif

// Bytes equal to one of `values`.
template <typename... Values>
inline uint32_t BytesEqualTo(const uint8_t* bytes, Values... values) {
#if defined(VERNA_BYTE_BLOCKS_SSE2)
  using namespace byte_blocks_sse2;
  return Bits(EqualToAny(Load(bytes), static_cast<uint8_t>(values)...));
#else
  uint32_t mask = 0;
  for (int k = 0; k < kBlockBytes; ++k) {
    bool equal = false;
    for (const int value : {static_cast<int>(values)...}) equal = equal || bytes[k] == value;
    mask |= uint32_t{equal} << k;
  }
  return mask;
#endif
}

// Bytes from `low` to `high`, both included.
inline uint32_t BytesInRange(const uint8_t* bytes, uint8_t low, uint8_t high) {
#if defined(VERNA_BYTE_BLOCKS_SSE2)
  using namespace byte_blocks_sse2;
  return Bits(InRange(Load(bytes), low, high));
#else
  uint32_t mask = 0;
  for (int k = 0; k < kBlockBytes; ++k) mask |= uint32_t{bytes[k] >= low && bytes[k] <= high} << k;
  return mask;
#endif
}

// Letters: Latin A to Z and a to z, Russian А to п and р to я, and Ё to ў
// (the letters of kCharClass).
inline uint32_t LetterBytes(const uint8_t* bytes) {
#if defined(VERNA_BYTE_BLOCKS_SSE2)
  using namespace byte_blocks_sse2;
  const __m128i lanes = Load(bytes);
  return Bits(_mm_or_si128(
      _mm_or_si128(InRange(lanes, 'A', 'Z'), InRange(lanes, 'a', 'z')),
      _mm_or_si128(InRange(lanes, 0x80, 0xAF), InRange(lanes, 0xE0, 0xF7))));
#else
  return BytesInRange(bytes, 'A', 'Z') | BytesInRange(bytes, 'a', 'z') |
         BytesInRange(bytes, 0x80, 0xAF) | BytesInRange(bytes, 0xE0, 0xF7);
#endif
}

// In-word bytes: letters, digits, "'" and "-" (those kFoldTable keeps).
inline uint32_t InWordBytes(const uint8_t* bytes) {
  return LetterBytes(bytes) | BytesInRange(bytes, '0', '9') | BytesEqualTo(bytes, '\'', '-');
}

// cp1251 to cp866 for the bytes that are the same or a letter: ASCII is
// kept, the letters from 0xC0 go to their cp866 places (0x40 lower for А
// to п, 0x10 lower for р to я). Writes all sixteen bytes so made to `out`
// and returns the bytes for which that is not the conversion: NUL, CR and
// the bytes from 0x80 to 0xBF.
inline uint32_t ConvertWinLetters(const uint8_t* in, uint8_t* out) {
#if defined(VERNA_BYTE_BLOCKS_SSE2)
  using namespace byte_blocks_sse2;
  const __m128i bytes = Load(in);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), WinImages(bytes));
  return Bits(_mm_or_si128(InRange(bytes, 0x80, 0xBF), EqualToAny(bytes, 0x00, 0x0D)));
#else
  uint32_t others = 0;
  for (int k = 0; k < kBlockBytes; ++k) {
    const uint8_t b = in[k];
    out[k] = static_cast<uint8_t>(b >= 0xF0 ? b - 0x10 : b >= 0xC0 ? b - 0x40 : b);
    others |= uint32_t{(b >= 0x80 && b <= 0xBF) || b == 0x00 || b == 0x0D} << k;
  }
  return others;
#endif
}

// UTF-16 to cp866 for sixteen units, little-endian or big-endian: ASCII
// and the Russian letters (U+0410 to U+044F, Ё U+0401 and ё U+0451), as
// the Unicode conversion makes them. Reads thirty-two bytes and writes the
// sixteen images to `out`; returns the units that are not such a character
// or are CR or NUL.
inline uint32_t ConvertUtf16Letters(const uint8_t* in, uint8_t* out, bool big_endian) {
#if defined(VERNA_BYTE_BLOCKS_SSE2)
  using namespace byte_blocks_sse2;
  __m128i halves[2] = {Load(in), Load(in + kBlockBytes)};
  __m128i images[2];
  __m128i taken[2];
  for (int h = 0; h < 2; ++h) {
    __m128i units = halves[h];
    if (big_endian) units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
    // Units from `low` to `high` as signed 16-bit lanes: shifted to start at
    // the signed minimum.
    const auto in_range = [units](int low, int high) {
      const __m128i shifted =
          _mm_add_epi16(units, _mm_set1_epi16(static_cast<int16_t>(0x8000 - low)));
      return _mm_cmplt_epi16(shifted,
                             _mm_set1_epi16(static_cast<int16_t>(0x8000 + high - low + 1)));
    };
    const __m128i ascii = in_range(0x01, 0x7F);
    const __m128i cr = _mm_cmpeq_epi16(units, _mm_set1_epi16(0x0D));
    const __m128i a_to_p = in_range(0x0410, 0x043F);
    const __m128i r_to_ya = in_range(0x0440, 0x044F);
    const __m128i yo_capital = _mm_cmpeq_epi16(units, _mm_set1_epi16(0x0401));
    const __m128i yo_small = _mm_cmpeq_epi16(units, _mm_set1_epi16(0x0451));
    images[h] = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(ascii, units),
                     _mm_and_si128(a_to_p, _mm_sub_epi16(units, _mm_set1_epi16(0x0390)))),
        _mm_or_si128(_mm_and_si128(r_to_ya, _mm_sub_epi16(units, _mm_set1_epi16(0x0360))),
                     _mm_or_si128(_mm_and_si128(yo_capital, _mm_set1_epi16(0xF0)),
                                  _mm_and_si128(yo_small, _mm_set1_epi16(0xF1)))));
    taken[h] = _mm_or_si128(
        _mm_or_si128(_mm_andnot_si128(cr, ascii), _mm_or_si128(a_to_p, r_to_ya)),
        _mm_or_si128(yo_capital, yo_small));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(images[0], images[1]));
  return ~Bits(_mm_packs_epi16(taken[0], taken[1])) & 0xFFFF;
#else
  uint32_t others = 0;
  for (int k = 0; k < kBlockBytes; ++k) {
    const int low = in[2 * k + (big_endian ? 1 : 0)];
    const int high = in[2 * k + (big_endian ? 0 : 1)];
    const int unit = high << 8 | low;
    int image = -1;
    if (unit >= 0x01 && unit <= 0x7F && unit != 0x0D) image = unit;
    if (unit >= 0x0410 && unit <= 0x043F) image = unit - 0x0390;
    if (unit >= 0x0440 && unit <= 0x044F) image = unit - 0x0360;
    if (unit == 0x0401) image = 0xF0;
    if (unit == 0x0451) image = 0xF1;
    out[k] = static_cast<uint8_t>(image < 0 ? 0 : image);
    others |= uint32_t{image < 0} << k;
  }
  return others;
#endif
}

// The cp866 image of a Russian letter in UTF-8, by its two bytes, or 0: D0
// 90 to D0 BF (А to п, 0x10 lower), D1 80 to D1 8F (р to я, 0x60 higher),
// D0 81 (Ё, F0) or D1 91 (ё, F1, 0x60 higher too).
inline uint8_t Utf8LetterImage(uint8_t lead, uint8_t next) {
  if (lead == 0xD0 && next >= 0x90 && next <= 0xBF) return static_cast<uint8_t>(next - 0x10);
  if (lead == 0xD0 && next == 0x81) return 0xF0;
  if (lead == 0xD1 && ((next >= 0x80 && next <= 0x8F) || next == 0x91)) {
    return static_cast<uint8_t>(next + 0x60);
  }
  return 0;
}

// What ConvertUtf8Letters took of a block: how many bytes from the first,
// how many images it wrote, and 1 in `carry` when the block's last byte is
// the lead of a letter it wrote, whose follower begins the next block.
struct Utf8Block {
  int taken;
  int written;
  uint32_t carry;
};

// What a run of blocks took: bytes read and bytes written.
struct BlockRun {
  int64_t taken;
  int64_t written;
};

// The bits of a block's bytes that are lead bytes before: the leads moved
// one place, with `carry` for the first byte.
inline uint32_t AfterLeads(uint32_t leads, uint32_t carry) {
  return ((leads << 1) | carry) & 0xFFFF;
}

// Of the bits of a block's ASCII bytes, the dropped ones among them (NUL
// and CR) and the letters' leads, and whether its first byte is the
// follower of the block before's last: the characters from the first that
// are such whole, and the bits of those that write a byte.
inline Utf8Block Utf8PrefixOf(uint32_t ascii, uint32_t dropped, uint32_t leads, uint32_t carry,
                              uint32_t* writing) {
  const uint32_t other = ~(ascii | leads | AfterLeads(leads, carry)) & 0xFFFF;
  const uint32_t written = (ascii & ~dropped) | leads;
  if (other == 0) {
    *writing = written;
    return {kBlockBytes, 0, leads >> (kBlockBytes - 1)};
  }
  // A byte after a lead is never the other one: the prefix ends whole.
  const int taken = LowestSetBit(other);
  *writing = written & ((1u << taken) - 1);
  return {taken, 0, 0};
}

#if defined(VERNA_BYTE_BLOCKS_SSSE3)

namespace byte_blocks_ssse3 {

// For each eight bits, the places of the set ones, packed: the shuffle that
// moves those bytes of eight to the front.
struct PackRows {
  uint8_t places[256][8];
  uint8_t count[256];
};

constexpr PackRows MakePackRows() {
  PackRows rows{};
  for (int bits = 0; bits < 256; ++bits) {
    int count = 0;
    for (int place = 0; place < 8; ++place) {
      if ((bits >> place) & 1) rows.places[bits][count++] = static_cast<uint8_t>(place);
    }
    rows.count[bits] = static_cast<uint8_t>(count);
  }
  return rows;
}

inline constexpr PackRows kPackRows = MakePackRows();

// The bytes of `lanes` whose bits are set in `keep`, one after the other,
// to `out`; writes sixteen bytes in all and returns how many count.
__attribute__((target("ssse3"))) inline int PackBytes(__m128i lanes, uint32_t keep, uint8_t* out) {
  const uint32_t low = keep & 0xFF;
  const uint32_t high = (keep >> 8) & 0xFF;
  const __m128i low_places =
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPackRows.places[low]));
  const __m128i high_places = _mm_add_epi8(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPackRows.places[high])), _mm_set1_epi8(8));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(lanes, low_places));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + kPackRows.count[low]),
                   _mm_shuffle_epi8(lanes, high_places));
  return kPackRows.count[low] + kPackRows.count[high];
}

__attribute__((target("ssse3"))) inline Utf8Block ConvertUtf8Block(const uint8_t* in,
                                                                    uint8_t* out,
                                                                    uint32_t carry) {
  using namespace byte_blocks_sse2;
  const __m128i bytes = Load(in);
  const __m128i next = Load(in + 1);
  const __m128i d0 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD0)));
  const __m128i d1 = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xD1)));
  const __m128i capital_yo = _mm_and_si128(d0, EqualToAny(next, 0x81));
  const __m128i lead_d0 = _mm_and_si128(d0, InRange(next, 0x90, 0xBF));
  const __m128i lead_d1 = _mm_and_si128(d1, _mm_or_si128(InRange(next, 0x80, 0x8F),
                                                          EqualToAny(next, 0x91)));
  const __m128i leads = _mm_or_si128(_mm_or_si128(lead_d0, lead_d1), capital_yo);
  // The letters' images: 0x10 lower after D0, 0x60 higher after D1, F0 for Ё.
  const __m128i shift = _mm_or_si128(_mm_and_si128(lead_d0, _mm_set1_epi8(-0x10)),
                                     _mm_and_si128(lead_d1, _mm_set1_epi8(0x60)));
  const __m128i letters = _mm_or_si128(_mm_and_si128(_mm_or_si128(lead_d0, lead_d1),
                                                     _mm_add_epi8(next, shift)),
                                       _mm_and_si128(capital_yo, _mm_set1_epi8(
                                                                     static_cast<char>(0xF0))));
  const __m128i images = _mm_or_si128(_mm_andnot_si128(leads, bytes), letters);
  uint32_t writing = 0;
  const uint32_t ascii = ~Bits(bytes) & 0xFFFF;
  const uint32_t dropped = Bits(EqualToAny(bytes, 0x00, 0x0D));
  Utf8Block block = Utf8PrefixOf(ascii, dropped, Bits(leads), carry, &writing);
  block.written = PackBytes(images, writing, out);
  return block;
}

// Flattened: the block is inlined, which a vector function called from the
// portable one is not.
__attribute__((target("ssse3"), flatten)) inline BlockRun ConvertUtf8Run(const uint8_t* in,
                                                                        int64_t length,
                                                                        uint8_t* out) {
  BlockRun run{0, 0};
  uint32_t carry = 0;
  while (length - run.taken > kBlockBytes) {
    const Utf8Block block = ConvertUtf8Block(in + run.taken, out + run.written, carry);
    run.written += block.written;
    if (block.taken < kBlockBytes) {
      run.taken += block.taken;
      return run;
    }
    // A constant step: the next load is not held up by this block's bits.
    run.taken += kBlockBytes;
    carry = block.carry;
  }
  run.taken += carry;
  return run;
}

// A block's images, `dropped` bits left out, up to the first of the
// `stopping` bits, appended to `out` at the run's end. True when the block
// was taken whole.
__attribute__((target("ssse3"))) inline bool TakeBlock(__m128i images, uint32_t stopping,
                                                        uint32_t dropped, uint8_t* out,
                                                        BlockRun* run) {
  if (stopping != 0) {
    const int taken = LowestSetBit(stopping);
    run->written += PackBytes(images, ~dropped & ((1u << taken) - 1), out + run->written);
    run->taken += taken;
    return false;
  }
  if (dropped == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + run->written), images);
    run->written += kBlockBytes;
  } else {
    run->written += PackBytes(images, ~dropped & 0xFFFF, out + run->written);
  }
  run->taken += kBlockBytes;
  return true;
}

// cp1251 (its letters made cp866, up to the first byte from 0x80 to 0xBF)
// or cp866 (as it stands), CR and NUL packed out.
template <bool kCp1251>
__attribute__((target("ssse3"), flatten)) inline BlockRun CodePageRun(const uint8_t* in,
                                                                      int64_t length,
                                                                      uint8_t* out) {
  using namespace byte_blocks_sse2;
  BlockRun run{0, 0};
  while (length - run.taken >= kBlockBytes) {
    const __m128i bytes = Load(in + run.taken);
    const __m128i images = kCp1251 ? WinImages(bytes) : bytes;
    const uint32_t stopping = kCp1251 ? Bits(InRange(bytes, 0x80, 0xBF)) : 0;
    if (!TakeBlock(images, stopping, Bits(EqualToAny(bytes, 0x00, 0x0D)), out, &run)) break;
  }
  return run;
}

// For each eight bits, the shuffle that takes eight pairs of bytes (a
// lead, then its byte) to the lead and byte of each pair whose bit is set
// and the byte alone of each other, in order; and how many bits are set.
struct PairRows {
  uint8_t places[256][16];
  uint8_t leads[256];
};

constexpr PairRows MakePairRows() {
  PairRows rows{};
  for (int bits = 0; bits < 256; ++bits) {
    int count = 0;
    int leads = 0;
    for (int pair = 0; pair < 8; ++pair) {
      if ((bits >> pair) & 1) {
        rows.places[bits][count++] = static_cast<uint8_t>(2 * pair);
        ++leads;
      }
      rows.places[bits][count++] = static_cast<uint8_t>(2 * pair + 1);
    }
    while (count < 16) rows.places[bits][count++] = 0x80;
    rows.leads[bits] = static_cast<uint8_t>(leads);
  }
  return rows;
}

inline constexpr PairRows kPairRows = MakePairRows();

// cp866 to UTF-8 for the bytes of a block up to the first that is neither
// printable ASCII that XML takes as it stands nor a Russian letter from А
// to п or р to я (two bytes each: D0 and the byte 0x10 higher, D1 and the
// byte 0x60 lower). Sets `*taken` to how many bytes that is (16 for all),
// writes 32 bytes (reading nothing past the block) and returns how many of
// them count: the bytes after those taken come after them.
__attribute__((target("ssse3"))) inline int Cp866Utf8Block(const uint8_t* in, uint8_t* out,
                                                            int* taken) {
  using namespace byte_blocks_sse2;
  const __m128i bytes = Load(in);
  const __m128i early = InRange(bytes, 0x80, 0xAF);
  const __m128i late = InRange(bytes, 0xE0, 0xEF);
  const __m128i two = _mm_or_si128(early, late);
  const __m128i plain = _mm_andnot_si128(EqualToAny(bytes, '&', '<', '>', '"'),
                                         InRange(bytes, 0x20, 0x7E));
  *taken = LeadingUnmarked(~Bits(_mm_or_si128(two, plain)) & 0xFFFF);
  const __m128i leads = _mm_or_si128(_mm_and_si128(early, _mm_set1_epi8(static_cast<char>(0xD0))),
                                     _mm_and_si128(late, _mm_set1_epi8(static_cast<char>(0xD1))));
  const __m128i trails = _mm_add_epi8(
      bytes, _mm_or_si128(_mm_and_si128(early, _mm_set1_epi8(0x10)),
                          _mm_and_si128(late, _mm_set1_epi8(static_cast<char>(0xA0)))));
  const uint32_t twos = Bits(two);
  const uint32_t low = twos & 0xFF;
  const uint32_t high = twos >> 8;
  const __m128i low_places = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPairRows.places[low]));
  const __m128i high_places =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPairRows.places[high]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_shuffle_epi8(_mm_unpacklo_epi8(leads, trails), low_places));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 + kPairRows.leads[low]),
                   _mm_shuffle_epi8(_mm_unpackhi_epi8(leads, trails), high_places));
  // The bytes taken, and a lead for each letter among them.
  const uint32_t taken_twos = twos & ((1u << *taken) - 1);
  return *taken + kPairRows.leads[taken_twos & 0xFF] + kPairRows.leads[taken_twos >> 8];
}

__attribute__((target("ssse3"), flatten)) inline BlockRun Cp866Utf8Run(const uint8_t* in,
                                                                      int64_t length,
                                                                      uint8_t* out) {
  BlockRun run{0, 0};
  while (length - run.taken >= kBlockBytes) {
    int taken = 0;
    run.written += Cp866Utf8Block(in + run.taken, out + run.written, &taken);
    run.taken += taken;
    if (taken < kBlockBytes) break;
  }
  return run;
}

}  // namespace byte_blocks_ssse3

#endif

// UTF-8 to cp866 for the characters that are one byte in both or a Russian
// letter: ASCII (NUL and CR taken but not written), and the letters as
// Utf8LetterImage makes them. Reads seventeen bytes from `in` and takes the
// characters from the first up to the first of another kind or the block's
// end; `carry` 1 says that the first byte is the follower of a letter the
// block before took. A letter whose lead is the block's last byte is taken
// (its follower is the seventeenth). Writes the images to `out`, one after
// the other, and up to sixteen bytes in all. The shuffle packs them where
// the processor has it; else the bytes are packed one by one.
inline Utf8Block ConvertUtf8Letters(const uint8_t* in, uint8_t* out, uint32_t carry) {
#if defined(VERNA_BYTE_BLOCKS_SSSE3)
  if (ShufflePays()) return byte_blocks_ssse3::ConvertUtf8Block(in, out, carry);
#endif
  uint32_t ascii = 0;
  uint32_t dropped = 0;
  uint32_t leads = 0;
  uint8_t images[kBlockBytes];
  for (int k = 0; k < kBlockBytes; ++k) {
    const uint8_t b = in[k];
    const uint8_t letter = Utf8LetterImage(b, in[k + 1]);
    ascii |= uint32_t{b < 0x80} << k;
    dropped |= uint32_t{b == 0x00 || b == 0x0D} << k;
    leads |= uint32_t{letter != 0} << k;
    images[k] = letter != 0 ? letter : b;
  }
  uint32_t writing = 0;
  Utf8Block block = Utf8PrefixOf(ascii, dropped, leads, carry, &writing);
  for (int k = 0; k < kBlockBytes; ++k) {
    if ((writing >> k) & 1) out[block.written++] = images[k];
  }
  return block;
}

// ConvertUtf8Letters block after block over `length` bytes of `in` while
// each block is taken whole; a letter may span two blocks, since only
// `carry` passes from one to the next, and no block's load waits for the
// verdict on the one before. Reads up to `length` bytes and writes up to
// sixteen bytes past the images it counts (never more than it reads); the
// bytes it takes are whole characters. Without the shuffle it takes
// nothing: packing by hand, a block costs what its bytes cost one at a
// time, so callers ask ShufflePays before they take runs at all.
inline BlockRun ConvertUtf8Run(const uint8_t* in, int64_t length, uint8_t* out) {
#if defined(VERNA_BYTE_BLOCKS_SSSE3)
  if (ShufflePays()) return byte_blocks_ssse3::ConvertUtf8Run(in, length, out);
#endif
  static_cast<void>(in);
  static_cast<void>(length);
  static_cast<void>(out);
  return {0, 0};
}

// cp1251 to cp866 block after block over `length` bytes of `in`: the
// letters by ConvertWinLetters, CR and NUL dropped where the processor has
// the shuffle to pack a block without them, up to the first byte from 0x80
// to 0xBF (and without the shuffle up to the first CR or NUL too). Writes
// sixteen bytes at a time, never past the bytes it has read.
inline BlockRun ConvertWinRun(const uint8_t* in, int64_t length, uint8_t* out) {
#if defined(VERNA_BYTE_BLOCKS_SSSE3)
  if (ShufflePays()) return byte_blocks_ssse3::CodePageRun<true>(in, length, out);
#endif
  BlockRun run{0, 0};
  while (length - run.taken >= kBlockBytes) {
    const int plain = LeadingUnmarked(ConvertWinLetters(in + run.taken, out + run.written));
    run.taken += plain;
    run.written += plain;
    if (plain < kBlockBytes) break;
  }
  return run;
}

// cp866 copied the same way, CR and NUL dropped.
inline BlockRun CopyDosRun(const uint8_t* in, int64_t length, uint8_t* out) {
#if defined(VERNA_BYTE_BLOCKS_SSSE3)
  if (ShufflePays()) return byte_blocks_ssse3::CodePageRun<false>(in, length, out);
#endif
  BlockRun run{0, 0};
  while (length - run.taken >= kBlockBytes) {
    const uint8_t* block = in + run.taken;
    const int plain = LeadingUnmarked(BytesEqualTo(block, 0x00, 0x0D));
    std::memcpy(out + run.written, block, kBlockBytes);
    run.taken += plain;
    run.written += plain;
    if (plain < kBlockBytes) break;
  }
  return run;
}

// cp866 to UTF-8 block after block over `length` bytes of `in`, up to the
// first byte that is not printable ASCII but XML's four escaped signs, nor
// a Russian letter but Ё and ё (as Cp866Utf8Block), while blocks are
// whole; never more than 32 bytes written past those the run says it
// wrote. Takes nothing where the processor lacks the shuffle.
inline BlockRun Cp866Utf8Run(const uint8_t* in, int64_t length, uint8_t* out) {
#if defined(VERNA_BYTE_BLOCKS_SSSE3)
  if (ShufflePays()) return byte_blocks_ssse3::Cp866Utf8Run(in, length, out);
#endif
  (void)in;
  (void)length;
  (void)out;
  return BlockRun{0, 0};
}

#endif  // VERNA_CHARSET_BYTE_BLOCKS_H_

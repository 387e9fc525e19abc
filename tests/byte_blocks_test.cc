#include "charset/byte_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "charset/cp866.h"
#include "charset/tables.h"

namespace {

// Every byte value at every place of a block, among fillers from the edges
// of the ranges the functions tell apart, against the tables: the bits a
// block gives are the bits each byte gives alone.
template <typename Function, typename Expected>
void ExpectEveryByteInEveryPlace(Function block_bits, Expected expected) {
  const uint8_t fillers[] = {0x00, 0x2C, 0x2F, 0x40, 0x5B, 0x60, 0x7B, 0x7F,
                             0x80, 0xAF, 0xB0, 0xDF, 0xE0, 0xF7, 0xF8, 0xFF};
  for (int b = 0; b < 256; ++b) {
    for (int at = 0; at < kBlockBytes; ++at) {
      uint8_t block[kBlockBytes];
      for (int k = 0; k < kBlockBytes; ++k) block[k] = fillers[(k + at) % kBlockBytes];
      block[at] = static_cast<uint8_t>(b);
      uint32_t want = 0;
      for (int k = 0; k < kBlockBytes; ++k) want |= uint32_t{expected(block[k])} << k;
      ASSERT_EQ(block_bits(block), want) << "byte " << b << " at " << at;
    }
  }
}

TEST(ByteBlocksTest, KindsOfBytes) {
  ExpectEveryByteInEveryPlace([](const uint8_t* in) { return LetterBytes(in); },
                              [](uint8_t b) { return IsLetter(b); });
  ExpectEveryByteInEveryPlace([](const uint8_t* in) { return InWordBytes(in); },
                              [](uint8_t b) { return kFoldTable[b] != '*'; });
  ExpectEveryByteInEveryPlace([](const uint8_t* in) { return BytesInRange(in, 0x80, 0xBF); },
                              [](uint8_t b) { return b >= 0x80 && b <= 0xBF; });
  ExpectEveryByteInEveryPlace([](const uint8_t* in) { return BytesEqualTo(in, 0x00, '\n', 0xFF); },
                              [](uint8_t b) { return b == 0x00 || b == '\n' || b == 0xFF; });
}

// The letters of cp1251 land on their cp866 places, ASCII stays, and the
// bytes for which that is not the conversion are told.
TEST(ByteBlocksTest, ConvertWinLetters) {
  ExpectEveryByteInEveryPlace(
      [](const uint8_t* in) {
        uint8_t out[kBlockBytes];
        const uint32_t others = ConvertWinLetters(in, out);
        uint32_t wrong = 0;
        for (int k = 0; k < kBlockBytes; ++k) {
          const int b = in[k];
          const int want = b >= 0xF0 ? b - 0x10 : b >= 0xC0 ? b - 0x40 : b;
          wrong |= uint32_t{((others >> k) & 1) == 0 && out[k] != want} << k;
        }
        return others | (wrong << kBlockBytes);
      },
      [](uint8_t b) { return b == 0x00 || b == 0x0D || (b >= 0x80 && b <= 0xBF); });
}

TEST(ByteBlocksTest, LeadingUnmarked) {
  EXPECT_EQ(LeadingUnmarked(0), kBlockBytes);
  EXPECT_EQ(LeadingUnmarked(1), 0);
  EXPECT_EQ(LeadingUnmarked(0x8000), 15);
  EXPECT_EQ(LeadingUnmarked(0x0110), 4);
}

// Every unit of the edges of the ranges at every place of a block, in both
// byte orders: ASCII but CR and NUL and the Russian letters are taken, as
// their cp866 bytes, and every other unit is told.
TEST(ByteBlocksTest, ConvertUtf16Letters) {
  const char16_t units[] = {0x0000, 0x0001, 0x000A, 0x000D, 0x0041, 0x007F, 0x0080, 0x00A0,
                            0x00FF, 0x0100, 0x0400, 0x0401, 0x040F, 0x0410, 0x043F, 0x0440,
                            0x044F, 0x0450, 0x0451, 0x0452, 0x0510, 0x2014, 0xD83D, 0xFFFF};
  const char16_t fillers[] = {0x0061, 0x0430, 0x044F, 0x0020, 0x0410, 0x0401, 0x007E, 0x0451};
  for (const bool big_endian : {false, true}) {
    for (const char16_t unit : units) {
      for (int at = 0; at < kBlockBytes; ++at) {
        char16_t block[kBlockBytes];
        for (int k = 0; k < kBlockBytes; ++k) block[k] = fillers[(k + at) % 8];
        block[at] = unit;
        uint8_t in[2 * kBlockBytes];
        for (int k = 0; k < kBlockBytes; ++k) {
          in[2 * k + (big_endian ? 1 : 0)] = static_cast<uint8_t>(block[k] & 0xFF);
          in[2 * k + (big_endian ? 0 : 1)] = static_cast<uint8_t>(block[k] >> 8);
        }
        uint8_t out[kBlockBytes];
        const uint32_t others = ConvertUtf16Letters(in, out, big_endian);
        for (int k = 0; k < kBlockBytes; ++k) {
          const char16_t u = block[k];
          const bool taken = (u >= 0x01 && u <= 0x7F && u != 0x0D) || (u >= 0x0410 && u <= 0x044F) ||
                             u == 0x0401 || u == 0x0451;
          ASSERT_EQ(((others >> k) & 1) == 0, taken) << "unit " << u << " at " << k;
          if (taken) {
            ASSERT_EQ(out[k], UnicodeToCp866(u)) << "unit " << u << " at " << k;
          }
        }
      }
    }
  }
}

}  // namespace

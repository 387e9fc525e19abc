#include "charset/byte_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

// UTF-8 characters at every place of a block among the fast kind's: the
// block takes the characters before the first of another kind whole and
// writes their cp866 bytes (none for CR and NUL); a letter whose lead is
// the block's last byte is taken with its follower and carried; a carried
// follower first is taken.
TEST(ByteBlocksTest, ConvertUtf8Letters) {
  std::vector<std::string> characters;
  for (int b = 0; b < 0x80; ++b) characters.emplace_back(1, static_cast<char>(b));
  for (const int lead : {0xC2, 0xCF, 0xD0, 0xD1, 0xD2, 0xDF}) {
    for (const int next : {0x41, 0x80, 0x81, 0x8F, 0x90, 0x91, 0x92, 0xBF, 0xC0, 0xD0}) {
      characters.push_back({static_cast<char>(lead), static_cast<char>(next)});
    }
  }
  for (const char* other : {"\x80", "\xBF", "\xE2\x80\x94", "\xF0\x9F\x98\x80", "\xFF"}) {
    characters.emplace_back(other);
  }
  // Fillers: Russian letters both sides of each range's edge, ASCII, CR.
  const std::vector<std::string> fillers = {"\xD0\x90", "\xD1\x8F", "x",         "\xD1\x91",
                                            "\r",       "\xD0\xBF", "\xD1\x80", " ",
                                            "\xD0\x81", "\xD0\xAF", "\xD0\xB0"};
  // What a character is to the block: its cp866 byte, none (-1), or not
  // the block's (-2).
  const auto image_of = [](const std::string& c) {
    const auto lead = static_cast<uint8_t>(c[0]);
    if (c.size() == 1 && lead < 0x80) return lead == 0x00 || lead == 0x0D ? -1 : int{lead};
    if (c.size() != 2 || (lead & 0xE0) != 0xC0) return -2;
    const auto next = static_cast<uint8_t>(c[1]);
    if ((next & 0xC0) != 0x80) return -2;
    const auto code = static_cast<char16_t>((lead & 0x1F) << 6 | (next & 0x3F));
    const bool russian = (code >= 0x0410 && code <= 0x044F) || code == 0x0401 || code == 0x0451;
    return russian ? int{UnicodeToCp866(code)} : -2;
  };
  for (const std::string& character : characters) {
    for (int shift = 0; shift < static_cast<int>(fillers.size()); ++shift) {
      for (int at = 0; at <= kBlockBytes; ++at) {
        std::vector<std::string> pieces;
        std::string text;
        for (int k = shift; static_cast<int>(text.size()) < at; ++k) {
          const std::string& filler = fillers[k % fillers.size()];
          pieces.push_back(at - text.size() == 1 ? "y" : filler);
          text += pieces.back();
        }
        pieces.push_back(character);
        text += character;
        for (int k = shift; text.size() < 2 * kBlockBytes; ++k) {
          pieces.push_back(fillers[k % fillers.size()]);
          text += pieces.back();
        }
        int taken = 0;
        std::string images;
        for (const std::string& piece : pieces) {
          if (taken >= kBlockBytes || image_of(piece) == -2) break;
          if (image_of(piece) >= 0) images += static_cast<char>(image_of(piece));
          taken += static_cast<int>(piece.size());
        }
        uint8_t out[kBlockBytes];
        const Utf8Block block =
            ConvertUtf8Letters(reinterpret_cast<const uint8_t*>(text.data()), out, 0);
        SCOPED_TRACE(::testing::Message() << "character " << std::hex
                                          << int{static_cast<uint8_t>(character[0])} << " at "
                                          << std::dec << at << " shift " << shift);
        ASSERT_EQ(block.taken + static_cast<int>(block.carry), taken);
        ASSERT_EQ(block.carry, taken > kBlockBytes ? 1u : 0u);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(out), block.written), images);
      }
    }
  }
  // A follower first is taken only when carried.
  const std::string text = "\x8F\xD0\x90\xD1\x8F abcdefghijklmnopqrstuvwxyz";
  uint8_t out[kBlockBytes];
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  EXPECT_EQ(ConvertUtf8Letters(in, out, 0).taken, 0);
  const Utf8Block carried = ConvertUtf8Letters(in, out, 1);
  EXPECT_EQ(carried.taken, kBlockBytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), carried.written),
            "\x80\xEF abcdefghij");
}

// Random texts of letters, CR, NUL and the bytes from 0x80 to 0xBF: a run
// of cp1251 or cp866 blocks takes a prefix the byte-at-a-time rules would
// write the same way (CR and NUL dropped), and stops short only before a
// byte it must leave to them.
TEST(ByteBlocksTest, WinAndDosRuns) {
  const uint8_t bytes[] = {'a', ' ', '\n', '\r', 0x00, 0xC0, 0xEF, 0xF0, 0xFF, 0x80, 0xBF, 0x7F};
  std::mt19937 random(866);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> in(random() % 90);
    for (uint8_t& b : in) b = random() % 4 != 0 ? 0xE0 + random() % 16 : bytes[random() % 12];
    for (const bool win : {true, false}) {
      std::vector<uint8_t> out(in.size() + kBlockBytes);
      const auto length = static_cast<int64_t>(in.size());
      const BlockRun run = win ? ConvertWinRun(in.data(), length, out.data())
                               : CopyDosRun(in.data(), length, out.data());
      std::vector<uint8_t> expected;
      for (int64_t i = 0; i < run.taken; ++i) {
        const uint8_t b = in[i];
        ASSERT_FALSE(win && b >= 0x80 && b <= 0xBF) << "round " << round;
        if (b == 0x00 || b == 0x0D) continue;
        expected.push_back(!win ? b : b >= 0xF0 ? b - 0x10 : b >= 0xC0 ? b - 0x40 : b);
      }
      ASSERT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + run.written), expected)
          << "round " << round << (win ? " cp1251" : " cp866");
      if (length - run.taken >= kBlockBytes) {
        const uint8_t next = in[run.taken];
        const bool dropped = next == 0x00 || next == 0x0D;
        ASSERT_TRUE((win && next >= 0x80 && next <= 0xBF) || (dropped && !ShufflePays()))
            << "round " << round << " stopped at " << run.taken;
      }
    }
  }
}

}  // namespace

#include "charset/word_bytes.h"

#include <gtest/gtest.h>

#include "charset/tables.h"

namespace {

// Every byte value, at every place of a block, among in-word and other
// bytes, is told as the fold table tells it.
TEST(WordBytesTest, EveryByteAtEveryPlaceAsTheFoldTableTellsIt) {
  for (int value = 0; value < 256; ++value) {
    for (int at = 0; at < kWordMaskBytes; ++at) {
      for (uint8_t around : {uint8_t{'a'}, uint8_t{' '}, uint8_t{0xFF}}) {
        uint8_t block[kWordMaskBytes];
        for (uint8_t& b : block) b = around;
        block[at] = static_cast<uint8_t>(value);
        uint32_t expected = 0;
        for (int k = 0; k < kWordMaskBytes; ++k) {
          expected |= uint32_t{kFoldTable[block[k]] != '*'} << k;
        }
        ASSERT_EQ(InWordMask(block), expected) << "byte " << value << " at " << at;
      }
    }
  }
}

}  // namespace

// How often each byte value occurs in a text. Both checks that read a
// book's code page from its bytes (cp1251 against cp866, cp1251 against
// KOI8-R) need only these counts, so the book is read for them once.
#ifndef VERNA_CHARSET_BYTE_COUNTS_H_
#define VERNA_CHARSET_BYTE_COUNTS_H_

#include <cstdint>

struct ByteCounts {
  int64_t of[256] = {};
};

// Four tallies taken in turn, so that equal neighbours do not wait for each
// other; each is emptied into the sums before it could overflow.
inline ByteCounts CountBytes(const uint8_t* text, int64_t length) {
  ByteCounts counts;
  uint32_t tallies[4][256] = {};
  int64_t i = 0;
  while (i < length) {
    constexpr int64_t kTallyLimit = int64_t{1} << 30;
    const int64_t end = length - i > kTallyLimit ? i + kTallyLimit : length;
    for (; i + 4 <= end; i += 4) {
      ++tallies[0][text[i]];
      ++tallies[1][text[i + 1]];
      ++tallies[2][text[i + 2]];
      ++tallies[3][text[i + 3]];
    }
    for (; i < end; ++i) ++tallies[0][text[i]];
    for (int value = 0; value < 256; ++value) {
      counts.of[value] += int64_t{tallies[0][value]} + tallies[1][value] + tallies[2][value] +
                          tallies[3][value];
      for (auto& tally : tallies) tally[value] = 0;
    }
  }
  return counts;
}

#endif  // VERNA_CHARSET_BYTE_COUNTS_H_

#include "passes/input/encoding_detection.h"

#include "charset/cp1251.h"
#include "charset/koi8r.h"
#include "charset/tables.h"
#include "passes/input/unicode_text.h"

namespace {

// How much of a file the NUL pattern of UTF-16 is read in.
constexpr int64_t kUtf16LookedAt = 64 * 1024;
// In a UTF-16 text of Russian or Latin letters the high byte of nearly
// every character is 0 (ASCII: letters, digits, blanks, signs) or 4 (the
// Cyrillic letters): all but one pair in this many.
constexpr int64_t kUtf16HighShare = 10;
// And its low byte is almost never 0: at most one pair in this many.
constexpr int64_t kUtf16StrayNulShare = 100;
// Fewer pairs than this are too few to tell a text by.
constexpr int64_t kUtf16FewestPairs = 8;

// The share of each letter in Russian text as 8 times its natural log, in
// the order а to я, then ё; a letter that is not Russian at all counts as
// far rarer than the rarest.
constexpr int kRussianLetterWeights[33] = {
    -20, -33, -25, -33, -28, -20, -37, -33, -21, -35, -27, -25, -28, -22, -18, -29,  // а-п
    -24, -23, -22, -29, -48, -37, -43, -34, -39, -45, -63, -32, -32, -46, -40, -31,  // р-я
    -63,                                                                             // ё
};
constexpr int kForeignLetterWeight = -74;

// The margin, in the same units: 12 in natural log. A KOI8-R text gains
// about 0.7 a letter: a hundred letters of Russian prose always clear the
// margin, a paragraph of 300 clears it by 100. A cp1251 text loses about as
// much, and the short ones that gain at all (fewer than 50 letters) gain
// less than 7.
constexpr int64_t kKoi8rMargin = 96;

// The position in the alphabet of a cp866 letter (ё last), or -1.
constexpr int AlphabetIndex(uint8_t dos) {
  if (dos >= 0x80 && dos <= 0x9F) return dos - 0x80;
  if (dos >= 0xA0 && dos <= 0xAF) return dos - 0xA0;
  if (dos >= 0xE0 && dos <= 0xEF) return dos - 0xE0 + 16;
  if (dos == 0xF0 || dos == 0xF1) return 32;
  return -1;
}

constexpr int WeightOf(uint8_t dos) {
  const int index = AlphabetIndex(dos);
  return index < 0 ? kForeignLetterWeight : kRussianLetterWeights[index];
}

// For each byte, what reading it as KOI8-R rather than cp1251 gains: for the
// bytes that are Russian letters in either reading, 0 for the rest.
struct Koi8rGains {
  int gain[256];
};

constexpr Koi8rGains MakeKoi8rGains() {
  Koi8rGains gains{};
  for (int b = 0x80; b < 0x100; ++b) {
    const uint8_t as_win = kCp1251ToDos[b - 0x80];
    const uint8_t as_koi = kKoi8rToDos[b - 0x80];
    if (AlphabetIndex(as_win) < 0 && AlphabetIndex(as_koi) < 0) continue;
    gains.gain[b] = WeightOf(as_koi) - WeightOf(as_win);
  }
  return gains;
}

constexpr Koi8rGains kKoi8rGains = MakeKoi8rGains();

}  // namespace

TextEncoding CodePageOfCounts(const ByteCounts& counts) {
  int64_t dos = 0;
  int64_t win = 0;
  for (int value = 0; value < 256; ++value) {
    dos += kCodepageHint[value] == 'D' ? counts.of[value] : 0;
    win += kCodepageHint[value] == 'W' ? counts.of[value] : 0;
  }
  if (win > dos) return TextEncoding::kCp1251;
  if (win < dos) return TextEncoding::kCp866;
  return TextEncoding::kUndecided;
}

bool ReadsAsKoi8r(const ByteCounts& counts) {
  int64_t gain = 0;
  for (int b = 0x80; b < 0x100; ++b) gain += counts.of[b] * kKoi8rGains.gain[b];
  return gain > kKoi8rMargin;
}

TextEncoding Utf16ByNulPattern(const uint8_t* bytes, int64_t length) {
  const int64_t pairs = (length < kUtf16LookedAt ? length : kUtf16LookedAt) / 2;
  if (pairs < kUtf16FewestPairs) return TextEncoding::kUndecided;
  // For each place of a pair: how often it holds a NUL, and how often a
  // byte a high byte may be (0 or 4).
  int64_t nul[2] = {0, 0};
  int64_t high[2] = {0, 0};
  for (int64_t i = 0; i < 2 * pairs; ++i) {
    nul[i & 1] += bytes[i] == 0;
    high[i & 1] += bytes[i] == 0 || bytes[i] == 4;
  }
  const auto holds = [pairs](int64_t high_place, int64_t low_place_nuls) {
    return (pairs - high_place) * kUtf16HighShare <= pairs &&
           low_place_nuls * kUtf16StrayNulShare <= pairs;
  };
  if (holds(high[1], nul[0])) return TextEncoding::kUtf16LittleEndian;
  if (holds(high[0], nul[1])) return TextEncoding::kUtf16BigEndian;
  return TextEncoding::kUndecided;
}

TextEncoding DetectTextEncoding(const WorkingTexts& texts) {
  const uint8_t* text = texts.SourceText;
  const int64_t length = texts.SourceLength;
  if (length >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) {
    return TextEncoding::kUtf8;
  }
  if (length >= 2 && text[0] == 0xFF && text[1] == 0xFE) return TextEncoding::kUtf16LittleEndian;
  if (length >= 2 && text[0] == 0xFE && text[1] == 0xFF) return TextEncoding::kUtf16BigEndian;
  // UTF-16 saved without its mark: told by where its NULs stand.
  const TextEncoding utf16 = Utf16ByNulPattern(text, length);
  if (utf16 != TextEncoding::kUndecided) return utf16;
  if (IsUtf8WithCyrillic(text, length) || IsUtf8WithFewFlaws(text, length)) {
    return TextEncoding::kUtf8;
  }
  const ByteCounts counts = CountBytes(text, length);
  const TextEncoding code_page = CodePageOfCounts(counts);
  return code_page == TextEncoding::kCp1251 && ReadsAsKoi8r(counts) ? TextEncoding::kKoi8r
                                                                     : code_page;
}

// Which encoding a loaded book is in. Books are saved today in UTF-8 or
// UTF-16, and old archives in KOI8-R, besides the two code pages the count
// of typical bytes tells apart: those three are found first.
#ifndef VERNA_PASSES_INPUT_ENCODING_DETECTION_H_
#define VERNA_PASSES_INPUT_ENCODING_DETECTION_H_

#include <cstdint>

#include "charset/byte_counts.h"
#include "text/working_texts.h"

enum class TextEncoding {
  kCp1251,
  kCp866,
  kUndecided,  // taken as cp866
  kUtf8,
  kUtf16LittleEndian,
  kUtf16BigEndian,
  kKoi8r,
};
inline constexpr int kTextEncodingCount = 7;

// The source's encoding, in this order: a byte-order mark decides (EF BB BF
// UTF-8, FF FE and FE FF UTF-16); else UTF-16 without its mark is told by
// the places of its NULs; else a text that is UTF-8 from start to
// end and holds a Cyrillic letter is UTF-8, and so is one that is but for a
// few broken bytes (IsUtf8WithFewFlaws); else the count of the bytes
// typical of each code page decides, and a text it takes for cp1251 whose
// letters read as KOI8-R is KOI8-R. Prints nothing.
TextEncoding DetectTextEncoding(const WorkingTexts& texts);

// Which of the two code pages the bytes typical of each, counted in
// `counts`, make the text (kCp1251 or kCp866); a tie (plain ASCII among
// them) is kUndecided.
TextEncoding CodePageOfCounts(const ByteCounts& counts);

// True when the letters of a text, counted in `counts`, read as cp1251 fit Russian far better
// read as KOI8-R. KOI8-R has the small letters where cp1251 has the
// capitals and the other way round, each set in another order, so a KOI8-R
// text read as cp1251 is mostly capitals and its letters have shares no
// Russian text has. The test weighs each letter by the log of its share in
// Russian under both readings; KOI8-R must win by a clear margin, which a
// paragraph of a few hundred letters gives many times over and a short
// cp1251 text of any letters never reaches.
bool ReadsAsKoi8r(const ByteCounts& counts);

// UTF-16 without a byte-order mark, from the bytes of its pairs in the
// first 64 KB: the high byte of every Latin letter, digit, blank and sign
// is 0 and of a Cyrillic letter 4, the low byte almost never 0. So one
// place of the pairs holds 0 or 4 in nine pairs in ten or more and the
// other a NUL in at most one pair in a hundred. A text in a code page, with
// a stray NUL or none, is far from that. kUtf16LittleEndian or
// kUtf16BigEndian, or kUndecided for no UTF-16.
TextEncoding Utf16ByNulPattern(const uint8_t* bytes, int64_t length);

#endif  // VERNA_PASSES_INPUT_ENCODING_DETECTION_H_

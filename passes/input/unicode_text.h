// UTF-8 and UTF-16 books to cp866. Every character cp1251 holds takes the
// cp1251 conversion's own way (its table, and the rules of its six signs),
// so a book gives the same cp866 text in either; of the characters cp1251
// lacks, cp866's own go to their places, pre-reform letters become their
// modern ones, accented Latin letters lose the accent, other spaces, dashes
// and quotes become the plain ones, combining accents go, and anything
// else becomes "?".
#ifndef VERNA_PASSES_INPUT_UNICODE_TEXT_H_
#define VERNA_PASSES_INPUT_UNICODE_TEXT_H_

#include <cstdint>

#include "text/working_texts.h"

// One character of a Unicode text: its code point and its length in bytes.
struct DecodedCharacter {
  char32_t code = 0;
  int length = 1;
  bool valid = false;
};

// The character of UTF-8 at `at`, `at` < `length`. Broken UTF-8 (a stray
// continuation, a sequence cut short, an overlong form, a surrogate, beyond
// U+10FFFF) is not valid, and its length is that of the bytes that began a
// sequence, at least one.
DecodedCharacter DecodeUtf8(const uint8_t* text, int64_t at, int64_t length);

// True when every byte belongs to a valid UTF-8 sequence and some sequence
// is a Cyrillic letter of U+0400 to U+047F (lead byte D0 or D1: the Russian
// alphabet, the other Slavonic ones and the pre-reform letters). Stops at
// the first broken sequence, so a text in either code page costs a few
// bytes' look.
bool IsUtf8WithCyrillic(const uint8_t* text, int64_t length);

// A valid UTF-8 text may have a few flaws: fewer broken sequences than one
// in this many bytes, each among at least this many Cyrillic letters.
inline constexpr int64_t kBytesPerFlaw = 10000;
inline constexpr int64_t kCyrillicPerFlaw = 100;

// True when the text is UTF-8 with Cyrillic letters but for a few flaws: a
// download cut inside its last character, a few stray bytes (see
// kBytesPerFlaw). Reads a text in a code page only up to its first few
// letters, which break the UTF-8 rules.
bool IsUtf8WithFewFlaws(const uint8_t* text, int64_t length);

// The source, UTF-8 (a leading byte-order mark passed over), into the target
// as cp866 from TargetLength 0, CR and NUL dropped. Returns how many
// characters became "?", broken UTF-8 among them.
int64_t ConvertUtf8Text(WorkingTexts& texts);

// The same for UTF-16 of either byte order, its leading mark passed over. A
// lone surrogate and an odd last byte become "?", and so do the characters
// beyond the 16-bit plane, which neither code page holds.
int64_t ConvertUtf16Text(WorkingTexts& texts, bool big_endian);

#endif  // VERNA_PASSES_INPUT_UNICODE_TEXT_H_

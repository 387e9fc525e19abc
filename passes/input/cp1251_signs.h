// The cp1251 signs that reach cp866 by rules of their own rather than
// through the table: the cp1251 conversion and every text read through its
// rules (UTF-8, UTF-16) spell them out the same way.
#ifndef VERNA_PASSES_INPUT_CP1251_SIGNS_H_
#define VERNA_PASSES_INPUT_CP1251_SIGNS_H_

#include <cstdint>

#include "text/working_texts.h"

// The ellipsis, em dash, trade mark, copyright, registered and plus-minus
// signs, and the not sign.
constexpr bool IsCp1251Sign(int b) {
  return b == 0x85 || b == 0x97 || b == 0x99 || b == 0xA9 || b == 0xAE || b == 0xB1 || b == 0xAC;
}

inline constexpr uint8_t kCp1251EmDash = 0x97;
// An OCR program's text export writes "¬" where a line ends in a word's
// syllable break: there it is the soft hyphen, anywhere else the table's.
inline constexpr uint8_t kCp1251NotSign = 0xAC;

// What after an em dash keeps the space after it away.
constexpr bool IsBlankAfterDash(int next) {
  return next == 0x0D || next == 0x0A || next == 0x20 || next == 0x09;
}

// What before a line end the reading drops or the layout reads as a blank.
constexpr bool IsBlankBeforeLineEnd(int next) {
  return next == 0x20 || next == 0x09 || next == 0x0D || next == 0x00;
}

// Whether only blanks of IsBlankBeforeLineEnd stand from `at` to a line
// feed, a form feed or the end of the `length` bytes of `text` (single-byte
// text or UTF-8, whose blanks are ASCII).
bool LineEndsFrom(const uint8_t* text, int64_t at, int64_t length);

// Appends the sign spelled out in what cp866 can show. `blank_follows`: the
// source's next character is a blank of IsBlankAfterDash, or there is none;
// `line_ends`: only blanks stand before the line's end (LineEndsFrom).
void AppendCp1251Sign(WorkingTexts& texts, uint8_t sign, bool blank_follows, bool line_ends);

#endif  // VERNA_PASSES_INPUT_CP1251_SIGNS_H_

// The six cp1251 signs that reach cp866 by rules of their own rather than
// through the table: the cp1251 conversion and every text read through its
// rules (UTF-8, UTF-16) spell them out the same way.
#ifndef VERNA_PASSES_INPUT_CP1251_SIGNS_H_
#define VERNA_PASSES_INPUT_CP1251_SIGNS_H_

#include <cstdint>

#include "text/working_texts.h"

// The ellipsis, em dash, trade mark, copyright, registered and plus-minus
// signs.
constexpr bool IsCp1251Sign(int b) {
  return b == 0x85 || b == 0x97 || b == 0x99 || b == 0xA9 || b == 0xAE || b == 0xB1;
}

inline constexpr uint8_t kCp1251EmDash = 0x97;

// What after an em dash keeps the space after it away.
constexpr bool IsBlankAfterDash(int next) {
  return next == 0x0D || next == 0x0A || next == 0x20 || next == 0x09;
}

// Appends the sign spelled out in what cp866 can show. `blank_follows`: the
// source's next character is a blank of IsBlankAfterDash, or there is none.
void AppendCp1251Sign(WorkingTexts& texts, uint8_t sign, bool blank_follows);

#endif  // VERNA_PASSES_INPUT_CP1251_SIGNS_H_

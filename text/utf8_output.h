// The cleaned text in UTF-8, for readers whose system shows nothing else,
// with the typography of a printed book (text/typography.h).
#ifndef VERNA_TEXT_UTF8_OUTPUT_H_
#define VERNA_TEXT_UTF8_OUTPUT_H_

#include "text/working_texts.h"

// Replaces the source's cp866 text, SourceLength bytes, by the same text in
// UTF-8 without a byte-order mark, NUL-terminated. The target serves as the
// room and the two exchange roles, as after a step. False (and
// MemoryExhausted set, the source unchanged) when memory is short.
bool SourceToUtf8(WorkingTexts& texts);

#endif  // VERNA_TEXT_UTF8_OUTPUT_H_

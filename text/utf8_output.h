// The cleaned text in UTF-8, for readers whose system shows nothing else.
#ifndef VERNA_TEXT_UTF8_OUTPUT_H_
#define VERNA_TEXT_UTF8_OUTPUT_H_

#include "text/working_texts.h"

// Replaces the target's cp866 text, TargetLength bytes, by the same text in
// UTF-8 without a byte-order mark, NUL-terminated. The source serves as the
// room and the two exchange roles, so the source's text is lost. False (and
// MemoryExhausted set, the target unchanged) when memory is short.
bool TargetToUtf8(WorkingTexts& texts);

#endif  // VERNA_TEXT_UTF8_OUTPUT_H_

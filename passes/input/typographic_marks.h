// The book's own typographic marks (« „ “ » ”, — ― – ‒, …), noted from the
// loaded bytes before the code page step spells them out, for the UTF-8
// writers (text/source_marks.h). Only cp1251 and Unicode books can hold
// them; cp866 and KOI8-R have none of these characters.
#ifndef VERNA_PASSES_INPUT_TYPOGRAPHIC_MARKS_H_
#define VERNA_PASSES_INPUT_TYPOGRAPHIC_MARKS_H_

#include <cstdint>

#include "passes/input/encoding_detection.h"
#include "text/source_marks.h"

// The marks of `length` bytes in `encoding`, into `marks` (cleared first).
void NoteTypographicMarks(const uint8_t* text, int64_t length, TextEncoding encoding,
                          SourceMarks& marks);

#endif  // VERNA_PASSES_INPUT_TYPOGRAPHIC_MARKS_H_

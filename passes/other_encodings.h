// The code-page step for the books that are in neither code page: UTF-8,
// UTF-16 and KOI8-R, reported and converted to cp866.
#ifndef VERNA_PASSES_OTHER_ENCODINGS_H_
#define VERNA_PASSES_OTHER_ENCODINGS_H_

#include <cstdint>

#include "passes/encoding_detection.h"
#include "text/working_texts.h"

// KOI8-R to cp866 by its table, CR and NUL dropped: the source into the
// target from TargetLength 0.
void ConvertKoi8rText(WorkingTexts& texts);

// For a UTF-8, UTF-16 or KOI8-R text: prints the verdict (" [UTF]..." or
// " [KOI]...") and the change to cp866, converts the source into the
// target, and says how many characters became "?" when any did.
void ConvertOtherEncoding(WorkingTexts& texts, TextEncoding encoding);

#endif  // VERNA_PASSES_OTHER_ENCODINGS_H_

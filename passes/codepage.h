// The first step on every loaded file: cp1251 or cp866, and cp866 after it.
#ifndef VERNA_PASSES_CODEPAGE_H_
#define VERNA_PASSES_CODEPAGE_H_

#include <cstdint>

#include "charset/byte_counts.h"
#include "text/working_texts.h"

enum class CodePageVerdict { kWin, kDos, kXez };

// Which code page the bytes typical of each, counted in `counts`, make
// the text; a tie (plain ASCII among them) is undecided.
CodePageVerdict CodePageOfCounts(const ByteCounts& counts);

// CodePageOfCounts over the source's bytes.
CodePageVerdict CountCodePage(const WorkingTexts& texts);

// CountCodePage, printing the check and the verdict.
CodePageVerdict DetectCodePage(const WorkingTexts& texts);

// cp1251 to cp866, typographic signs spelled out in plain characters.
void ConvertToDos(WorkingTexts& texts);

// ConvertToDos without its message: the source into the target.
void ConvertWinText(WorkingTexts& texts);

// cp866 or undecided text copied as it is.
void CopyDosText(WorkingTexts& texts);

// The whole step: the verdict (UTF-8, UTF-16 and KOI8-R found before the
// count of either code page), the conversion or the copy, CR and NUL
// dropped, then the texts swap and the source is NUL-terminated.
void RunCodePageStep(WorkingTexts& texts);

#endif  // VERNA_PASSES_CODEPAGE_H_

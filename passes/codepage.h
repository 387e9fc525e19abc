// The first step on every loaded file: the book's encoding found, said on
// the console, and the text read into cp866. The three single-byte code
// pages are read here; UTF-8 and UTF-16 by unicode_text.
#ifndef VERNA_PASSES_CODEPAGE_H_
#define VERNA_PASSES_CODEPAGE_H_

#include "text/working_texts.h"

// cp1251 to cp866, typographic signs spelled out in plain characters: the
// source into the target from TargetLength 0.
void ConvertWinText(WorkingTexts& texts);

// cp866 or undecided text copied as it is, the same way.
void CopyDosText(WorkingTexts& texts);

// KOI8-R to cp866 by its table, the same way.
void ConvertKoi8rText(WorkingTexts& texts);

// The whole step: the verdict of DetectTextEncoding and what it means for
// the text (see kEncodingRows), the text read into cp866 without CR and
// NUL, then the texts swap and the source is NUL-terminated.
void RunCodePageStep(WorkingTexts& texts);

#endif  // VERNA_PASSES_CODEPAGE_H_

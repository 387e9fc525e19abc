// The first step on every loaded file: the book's encoding found, said on
// the console, and the text read into cp866. The three single-byte code
// pages are read here; UTF-8 and UTF-16 by unicode_text.
#ifndef VERNA_PASSES_INPUT_CODEPAGE_H_
#define VERNA_PASSES_INPUT_CODEPAGE_H_

#include "passes/input/encoding_detection.h"
#include "text/working_texts.h"

// cp1251 to cp866, typographic signs spelled out in plain characters: the
// source into the target from TargetLength 0.
void ConvertWinText(WorkingTexts& texts);

// cp866 or undecided text copied as it is, the same way.
void CopyDosText(WorkingTexts& texts);

// KOI8-R to cp866 by its table, the same way.
void ConvertKoi8rText(WorkingTexts& texts);

// The step's work after its announcement: the verdict of DetectTextEncoding
// on the console, and the source read into the target as cp866 by the
// reader of its encoding (codepage.cc's kEncodingRows), CR and NUL dropped.
// Returns the encoding it read.
TextEncoding ConvertCodePage(WorkingTexts& texts);

#endif  // VERNA_PASSES_INPUT_CODEPAGE_H_

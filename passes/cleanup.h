// Line cleanup and punctuation correction.
#ifndef VERNA_PASSES_CLEANUP_H_
#define VERNA_PASSES_CLEANUP_H_

#include "text/working_texts.h"

// The last pass: each line of the source is cleaned, headings are set apart,
// and the lines are appended to the target. The source is left as it was.
void CleanText(WorkingTexts& texts);

// One line, gathered in LineIn (LineInLength bytes): stray spaces removed,
// punctuation corrected into LineOut, a heading set apart, the line and its
// line feed appended to the target. LineInLength is 0 afterwards.
void CleanLine(WorkingTexts& texts);

#endif  // VERNA_PASSES_CLEANUP_H_

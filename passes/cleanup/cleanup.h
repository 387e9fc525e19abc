// Line cleanup and punctuation correction.
#ifndef VERNA_PASSES_CLEANUP_CLEANUP_H_
#define VERNA_PASSES_CLEANUP_CLEANUP_H_

#include "text/working_texts.h"

// What is done with each cleaned line, in LineOut, before it is appended
// (the book's steps set headings apart there: SetApartIfHeading).
using LineCheck = void (*)(WorkingTexts& texts);

// The last pass: each line of the source is cleaned, checked, and appended
// to the target. The source is left as it was.
void CleanText(WorkingTexts& texts, LineCheck before_append);

// One line, gathered in LineIn (LineInLength bytes): stray spaces removed,
// punctuation corrected into LineOut, the check, the line and its line feed
// appended to the target. LineInLength is 0 afterwards.
void CleanLine(WorkingTexts& texts, LineCheck before_append);

#endif  // VERNA_PASSES_CLEANUP_CLEANUP_H_

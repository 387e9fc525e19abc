// Line cleanup and punctuation correction.
#ifndef VERNA_PASSES_CLEANUP_H_
#define VERNA_PASSES_CLEANUP_H_

#include <cstdint>

// The last pass: each line of the source is cleaned, headings are set apart,
// and the lines are appended to the target. The source is left as it was.
void CleanText();

// One line, gathered in LineIn (LineInLength bytes): stray spaces removed,
// punctuation corrected into LineOut, a heading set apart, the line and its
// line feed appended to the target. LineInLength is 0 afterwards.
void CleanLine();

// Makes ready, for a source of `length` bytes, the buffer that CleanText's
// second thread writes the second half's lines into, its pages touched
// (the first touch of a page is dear): the driver has this done on another
// thread while an earlier pass works on one. Touches nothing else, so it
// may run beside any pass but CleanText. Without it, or when memory is
// short for it, CleanText makes the buffer itself.
void PrepareCleanupRoom(int64_t length);

// Frees a buffer PrepareCleanupRoom made that CleanText did not take.
void ReleaseCleanupRoom();

#endif  // VERNA_PASSES_CLEANUP_H_

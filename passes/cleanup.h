// Line cleanup and punctuation correction.
#ifndef VERNA_PASSES_CLEANUP_H_
#define VERNA_PASSES_CLEANUP_H_

void CleanText();

#endif  // VERNA_PASSES_CLEANUP_H_

// Heading recognition and the blank lines that set a heading apart.
#ifndef VERNA_PASSES_HEADINGS_H_
#define VERNA_PASSES_HEADINGS_H_

#endif  // VERNA_PASSES_HEADINGS_H_

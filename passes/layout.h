// Layout normalisation: one line per paragraph.
#ifndef VERNA_PASSES_LAYOUT_H_
#define VERNA_PASSES_LAYOUT_H_

#include "text/working_texts.h"

// The source from Cursor into the target: lines of a paragraph joined,
// blanks collapsed, page footers dropped, footnotes set apart, and a hyphen
// after a letter at a line end made the hyphen mark.
void NormalizeLayout(WorkingTexts& texts);

#endif  // VERNA_PASSES_LAYOUT_H_

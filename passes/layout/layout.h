// Layout normalisation: one line per paragraph.
#ifndef VERNA_PASSES_LAYOUT_LAYOUT_H_
#define VERNA_PASSES_LAYOUT_LAYOUT_H_

#include "passes/layout/layout_decision.h"
#include "text/working_texts.h"

// The source from Cursor into the target: lines of a paragraph joined,
// blanks collapsed, page footers dropped, footnotes set apart, and a hyphen
// after a letter at a line end made the hyphen mark.
// The book's layout is decided first, by one read of the source
// (DecideBookLayout), and the lines are read as it says. The record is
// made anew: the lines whose ends its marks kept, the footnotes' rules and
// paragraphs.
void NormalizeLayout(WorkingTexts& texts);

// The same with the book's layout given: a BookLayout{} reads every book by
// the line rules alone.
void NormalizeLayoutAs(WorkingTexts& texts, const BookLayout& book);

#endif  // VERNA_PASSES_LAYOUT_LAYOUT_H_

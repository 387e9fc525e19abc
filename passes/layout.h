// Layout normalisation: one line per paragraph.
#ifndef VERNA_PASSES_LAYOUT_H_
#define VERNA_PASSES_LAYOUT_H_

void NormalizeLayout();

#endif  // VERNA_PASSES_LAYOUT_H_

#include "passes/layout.h"

#include "driver/buffers.h"

// Copies the text unchanged until the layout rules are in.
void NormalizeLayout() {
  for (; !PassMustStop() && Cursor < SourceLength; ++Cursor) {
    AppendToTarget(SourceText[Cursor]);
  }
}

#include "passes/dehyphenation.h"

#include "driver/buffers.h"

// Copies the text unchanged until the dehyphenation rules are in.
void RemoveHyphenation() {
  for (; !PassMustStop() && Cursor < SourceLength; ++Cursor) {
    AppendToTarget(SourceText[Cursor]);
  }
}

#include "passes/cleanup.h"

#include "charset/cp866.h"
#include "driver/buffers.h"
#include "platform/console.h"

namespace {

constexpr auto kCleaningMessage =
    Cp866("\nУдаление мусора и корректировка знаков препинания...");

}  // namespace

// Copies the text unchanged until the cleanup rules are in.
void CleanText() {
  ConsoleWrite(kCleaningMessage);
  LineInLength = 0;
  TargetLength = 0;
  for (Cursor = 0; !PassMustStop() && Cursor < SourceLength; ++Cursor) {
    AppendToTarget(SourceText[Cursor]);
  }
  TargetText[TargetLength] = 0;
}

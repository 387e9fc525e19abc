// The kinds of output a file's turn may write: the cleaned text as NAME.out,
// or in its place the e-books asked for, NAME.fb2 and NAME.epub. One row a
// kind, in the enum's order, gives what the turn needs to know of it; a
// turn's outputs are held by kind, each with its name and whether it took
// that name.
#ifndef VERNA_DRIVER_OUTPUT_KINDS_H_
#define VERNA_DRIVER_OUTPUT_KINDS_H_

#include <string>

#include "platform/files.h"

enum class OutputKind { kText, kFb2, kEpub };
inline constexpr int kOutputKindCount = 3;

struct OutputKindRow {
  OutputKind kind;
  const char* extension;  // put in place of the input's last one
  bool ebook;             // made from the book model, not the text itself
};

inline constexpr OutputKindRow kOutputKinds[kOutputKindCount] = {
    {OutputKind::kText, ".out", false},
    {OutputKind::kFb2, ".fb2", true},
    {OutputKind::kEpub, ".epub", true},
};

constexpr bool OutputRowsInOrder(const OutputKindRow* rows) {
  for (int i = 0; i < kOutputKindCount; ++i) {
    if (static_cast<int>(rows[i].kind) != i) return false;
  }
  return true;
}
static_assert(OutputRowsInOrder(kOutputKinds), "a row for each OutputKind, in its order");

inline const OutputKindRow& OutputKindOf(OutputKind kind) {
  return kOutputKinds[static_cast<int>(kind)];
}

// One output of a turn: begun when it was asked for and its name was free.
struct TurnOutput {
  OutputFile* file = nullptr;  // until it is saved, placed or dropped
  std::string name;
  bool placed = false;  // the saved output took its name this turn
};

struct TurnOutputs {
  TurnOutput of_kind[kOutputKindCount];
  TurnOutput& operator[](OutputKind kind) { return of_kind[static_cast<int>(kind)]; }
  const TurnOutput& operator[](OutputKind kind) const {
    return of_kind[static_cast<int>(kind)];
  }
};

#endif  // VERNA_DRIVER_OUTPUT_KINDS_H_

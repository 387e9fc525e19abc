// What the letters either side of a "^" make of it. The mark stands where
// a line ended in a hyphen after a letter; the bytes around it say whether
// it is a word broken at the line end, which dehyphenation weighs, a
// hyphen between two parts of a compound, or no break at all. Layout asks
// the same question before it writes the mark, so that a hyphen the mark
// would leave undecided stays the book's hyphen.
#ifndef VERNA_PASSES_DEHYPHENATION_MARK_KIND_H_
#define VERNA_PASSES_DEHYPHENATION_MARK_KIND_H_

#include <cstdint>

#include "charset/tables.h"

enum class MarkKind { kBrokenWord, kHyphen, kLeftAsIs };

// Only a word broken within one case is weighed; a capital after a small
// letter, or a digit after a letter, starts a new part of a compound;
// anything else, and anything after a byte that is no letter, is no break.
constexpr MarkKind ClassifyMark(uint8_t left, uint8_t right) {
  if (!IsLetter(left)) return MarkKind::kLeftAsIs;
  if (IsLower(left) && IsLower(right)) return MarkKind::kBrokenWord;
  if (IsUpper(left) && IsUpper(right)) return MarkKind::kBrokenWord;
  if (IsLower(left) && IsUpper(right)) return MarkKind::kHyphen;
  if (IsDigit(right)) return MarkKind::kHyphen;
  return MarkKind::kLeftAsIs;
}

#endif  // VERNA_PASSES_DEHYPHENATION_MARK_KIND_H_

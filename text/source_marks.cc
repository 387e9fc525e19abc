/*
 * Gathers marks into one growing list per class, and empties all the lists together when one
 * cannot grow.
 */
#include "text/source_marks.h"

namespace {

void FailMarks(SourceMarks& marks) {
  marks.failed = true;
  // MarkCount then gives 0, so typography.cc restores every class by its rules.
  for (MarkList& list : marks.of) list.count = 0;
}

}  // namespace

void ClearMarks(SourceMarks& marks) {
  for (MarkList& list : marks.of) list.count = 0;
  marks.failed = false;
}

void AddMark(SourceMarks& marks, MarkClass mark_class, MarkContext context, char32_t sign) {
  // Without this, a list would start again mid-book; only ClearMarks lifts it.
  if (marks.failed) return;
  MarkList& list = marks.of[static_cast<int>(mark_class)];
  if (!list.places.Reserve(list.count + 1)) {
    FailMarks(marks);
    return;
  }
  list.places[list.count++] = MarkPlace{context, sign};
}

std::size_t MarkCount(const SourceMarks& marks) {
  std::size_t count = 0;
  for (const MarkList& list : marks.of) count += list.count;
  return count;
}

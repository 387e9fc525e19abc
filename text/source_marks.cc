#include "text/source_marks.h"

namespace {

constexpr uint32_t kBeforeMask = (uint32_t{1} << (6 * kLettersBefore)) - 1;

void FailMarks(SourceMarks& marks) {
  marks.failed = true;
  for (MarkList& list : marks.of) list.count = list.open_from = 0;
}

}  // namespace

bool ClassOfSign(char32_t c, MarkClass* mark_class) {
  switch (c) {
    case U'«': case U'»': case U'„': case U'“': case U'”':
      *mark_class = MarkClass::kQuote;
      return true;
    case U'—': case U'―': case U'–': case U'‒':
      *mark_class = MarkClass::kDash;
      return true;
    case U'…':
      *mark_class = MarkClass::kEllipsis;
      return true;
    default:
      return false;
  }
}

void ClearMarks(SourceMarks& marks) {
  for (MarkList& list : marks.of) list.count = list.open_from = 0;
  marks.before = 0;
  marks.failed = false;
}

void AddContextLetter(SourceMarks& marks, uint8_t code) {
  for (MarkList& list : marks.of) {
    for (std::size_t i = list.open_from; i < list.count; ++i) {
      MarkPlace& place = list.places[i];
      place.after |= uint64_t{code} << (6 * place.after_count);
      ++place.after_count;
    }
    while (list.open_from < list.count &&
           list.places[list.open_from].after_count == kLettersAfter) {
      ++list.open_from;
    }
  }
  marks.before = ((marks.before << 6) | code) & kBeforeMask;
}

void AddMark(SourceMarks& marks, MarkClass mark_class, char32_t sign, int64_t at) {
  if (marks.failed) return;
  MarkList& list = marks.of[static_cast<int>(mark_class)];
  if (!list.places.Reserve(list.count + 1)) {
    FailMarks(marks);
    return;
  }
  MarkPlace place;
  place.before = marks.before;
  place.sign = sign;
  place.at = at;
  list.places[list.count++] = place;
}

std::size_t MarkCount(const SourceMarks& marks) {
  std::size_t count = 0;
  for (const MarkList& list : marks.of) count += list.count;
  return count;
}

#include "text/typography.h"

#include <algorithm>
#include <cstring>

#include "charset/byte_blocks.h"
#include "charset/cp866.h"
#include "charset/tables.h"

namespace {

// Candidates are looked for this many places ahead of the last found: past
// a mark the steps took out with its page's furniture, never far.
constexpr std::size_t kSearchAhead = 64;

// A book with this many marks of its own is typeset in every class: a book
// with « » and — but "..." typed keeps its "...".
constexpr std::size_t kTypesetBook = 50;

constexpr uint8_t kNoBreakByte = 0xFF;
constexpr uint8_t kNumeroByte = 0xFC;
constexpr uint8_t kSectionByte = 0x15;

struct ContextCodes {
  uint8_t code[256];
};

constexpr ContextCodes MakeContextCodes() {
  ContextCodes codes{};
  for (int b = 0; b < 256; ++b) {
    codes.code[b] = ContextCodeOf(b < 0x80 ? static_cast<char32_t>(b) : kCp866ToUnicode[b - 0x80]);
  }
  return codes;
}

constexpr ContextCodes kContextCodes = MakeContextCodes();

TypeForm FormOfSign(char32_t sign) {
  switch (sign) {
    case U'«': return TypeForm::kLeftGuillemet;
    case U'»': return TypeForm::kRightGuillemet;
    case U'„': return TypeForm::kLowQuote;
    case U'“': return TypeForm::kLeftDoubleQuote;
    case U'”': return TypeForm::kRightDoubleQuote;
    case U'—': return TypeForm::kEmDash;
    case U'–': return TypeForm::kEnDash;
    case U'―': return TypeForm::kHorizontalBar;
    case U'‒': return TypeForm::kFigureDash;
    default: return TypeForm::kEllipsis;
  }
}

bool IsDotRunStart(const uint8_t* text, std::size_t length, std::size_t i) {
  return text[i] == '.' && i + 1 < length && text[i + 1] == '.' && (i == 0 || text[i - 1] != '.');
}

// The bytes every rule starts at: the candidates for the book's marks
// ('"', '-', a run of dots) and the bytes the no-break spaces go by.
template <typename Visit>
void ForEachStop(const uint8_t* text, std::size_t length, Visit visit) {
  std::size_t i = 0;
  if (kBlocksPay) {
    for (; i + kBlockBytes <= length; i += kBlockBytes) {
      uint32_t bits = BytesEqualTo(text + i, '\n', '"', '-', '.', kNoBreakByte, kNumeroByte,
                                   kSectionByte);
      for (; bits != 0; bits &= bits - 1) visit(i + static_cast<std::size_t>(LowestSetBit(bits)));
    }
  }
  for (; i < length; ++i) {
    const uint8_t b = text[i];
    if (b == '\n' || b == '"' || b == '-' || b == '.' || b == kNoBreakByte || b == kNumeroByte ||
        b == kSectionByte) {
      visit(i);
    }
  }
}

void AddCandidate(const uint8_t* text, std::size_t length, std::size_t i, MarkClass mark_class,
                  SourceMarks& found) {
  MarkPlace place = PlaceAround(
      static_cast<int64_t>(i), static_cast<int64_t>(i) + 1, static_cast<int64_t>(length),
      [text](int64_t* p) { return kContextCodes.code[text[--*p]]; },
      [text](int64_t* p) { return kContextCodes.code[text[(*p)++]]; });
  place.at = static_cast<int64_t>(i);
  AddMark(found, mark_class, place);
}

// The cleaned text's places where a mark may stand, known by the same
// letters around them as the book's.
void FindCandidates(const uint8_t* text, std::size_t length, SourceMarks& found) {
  ForEachStop(text, length, [&](std::size_t i) {
    const uint8_t b = text[i];
    if (b == '"') {
      AddCandidate(text, length, i, MarkClass::kQuote, found);
    } else if (b == '-') {
      AddCandidate(text, length, i, MarkClass::kDash, found);
    } else if (IsDotRunStart(text, length, i)) {
      AddCandidate(text, length, i, MarkClass::kEllipsis, found);
    }
  });
}

// The book's sign for each candidate found at the book's place, in order.
void MatchCandidates(const MarkList& book, MarkList& found) {
  std::size_t next = 0;
  for (std::size_t c = 0; c < found.count; ++c) {
    MarkPlace& candidate = found.places[c];
    const std::size_t end = next + kSearchAhead < book.count ? next + kSearchAhead : book.count;
    for (std::size_t q = next; q < end; ++q) {
      if (SamePlace(book.places[q], candidate)) {
        candidate.sign = book.places[q].sign;
        next = q + 1;
        break;
      }
    }
  }
}

// --- The forms of a line at hand ---

// A line's forms in a scratch row a byte each from its start, zero
// (kByTable) but where a rule gave one; the bytes given are noted, so that
// the row is written out and made zero again at them alone.
struct LineWork {
  LargeArray<uint8_t> row;
  std::size_t zeroed = 0;  // the row's bytes made zero
  LargeArray<std::size_t> touched;
  std::size_t touched_count = 0;
  LargeArray<std::size_t> stops;  // the line's stops (ForEachStop), in order
  std::size_t stop_count = 0;
  LargeArray<std::size_t> spaces;  // the spaces the no-break rules look at
  std::size_t space_count = 0;
  bool failed = false;
};

struct Line {
  const uint8_t* text;
  std::size_t start;
  std::size_t end;  // its line feed or the text's end
  LineWork* work;
};

bool Push(LargeArray<std::size_t>& array, std::size_t* count, std::size_t value) {
  if (!array.Reserve(*count + 1)) return false;
  array[(*count)++] = value;
  return true;
}

TypeForm FormAt(const Line& line, std::size_t i) {
  return static_cast<TypeForm>(line.work->row[i - line.start]);
}

void SetForm(const Line& line, std::size_t i, TypeForm form) {
  LineWork& work = *line.work;
  uint8_t& slot = work.row[i - line.start];
  if (slot == 0 && form == TypeForm::kByTable) return;
  slot = static_cast<uint8_t>(form);
  if (!Push(work.touched, &work.touched_count, i)) work.failed = true;
}

// Room in the row for the line, zero.
bool BeginLine(LineWork& work, std::size_t length) {
  if (length <= work.zeroed) return true;
  if (!work.row.Reserve(length)) return false;
  std::memset(&work.row[0] + work.zeroed, 0, work.row.Capacity() - work.zeroed);
  work.zeroed = work.row.Capacity();
  return true;
}

bool AddChange(Typography& typography, std::size_t offset, uint8_t form) {
  if (!typography.changes.Reserve(typography.count + 1)) return false;
  typography.changes[typography.count++] = FormChange{offset, form};
  return true;
}

// The line's forms into the typography, the row zero again.
bool EndLine(const Line& line, Typography& typography) {
  LineWork& work = *line.work;
  if (work.touched_count == 0) return true;
  std::size_t* touched = &work.touched[0];
  std::sort(touched, touched + work.touched_count);
  bool kept = true;
  for (std::size_t k = 0; k < work.touched_count; ++k) {
    const std::size_t i = touched[k];
    uint8_t& slot = work.row[i - line.start];
    if (slot != 0) kept = kept && AddChange(typography, i, slot);
    slot = 0;
  }
  work.touched_count = 0;
  return kept;
}

void PutBookSign(const Line& line, const MarkPlace& candidate) {
  auto i = static_cast<std::size_t>(candidate.at);
  SetForm(line, i, FormOfSign(candidate.sign));
  if (candidate.sign != U'…') return;
  while (++i < line.end && line.text[i] == '.') SetForm(line, i, TypeForm::kNothing);
}

// The book's signs found in the line; `next` is each class's first
// candidate not yet put.
void PutBookSigns(const Line& line, const SourceMarks& found, std::size_t next[kMarkClasses]) {
  for (int c = 0; c < kMarkClasses; ++c) {
    const MarkList& list = found.of[c];
    for (; next[c] < list.count && static_cast<std::size_t>(list.places[next[c]].at) < line.end;
         ++next[c]) {
      if (list.places[next[c]].sign != 0) PutBookSign(line, list.places[next[c]]);
    }
  }
}

// --- Restoring a keyboard's marks, a line at a time ---

uint8_t Before(const Line& line, std::size_t i) { return i > line.start ? line.text[i - 1] : 0; }
uint8_t After(const Line& line, std::size_t i) { return i + 1 < line.end ? line.text[i + 1] : 0; }
bool IsGap(uint8_t b) { return b == 0 || b == ' ' || b == kNoBreakByte; }

// The quotes still open, outermost first: where each stands.
struct QuoteStack {
  std::size_t at[8];
  int depth = 0;
  bool lost = false;  // deeper than it keeps: the rest of the unit stays plain
};

enum class QuoteRole { kOpening, kClosing, kUnknown };

QuoteRole RoleOfQuote(const Line& line, std::size_t i, bool after_opening) {
  const uint8_t before = Before(line, i);
  const uint8_t after = After(line, i);
  const bool opens = IsGap(before) || before == '(' || before == '[' || (before == '"' && after_opening);
  if (opens) return IsGap(after) ? QuoteRole::kUnknown : QuoteRole::kOpening;
  const bool closes = IsGap(after) || after == '"' || after == ')' || after == ']' || after == '-' ||
                      after == '.' || after == ',' || after == ';' || after == ':' ||
                      after == '!' || after == '?';
  return closes ? QuoteRole::kClosing : QuoteRole::kUnknown;
}

void PairQuotes(const Line& line, QuoteStack& stack) {
  bool after_opening = false;
  for (std::size_t s = 0; s < line.work->stop_count; ++s) {
    const std::size_t i = line.work->stops[s];
    if (line.text[i] != '"' || FormAt(line, i) != TypeForm::kByTable) continue;
    const QuoteRole role = stack.lost ? QuoteRole::kUnknown : RoleOfQuote(line, i, after_opening);
    after_opening = role == QuoteRole::kOpening;
    if (role == QuoteRole::kOpening) {
      if (stack.depth == 8) {
        stack.lost = true;
        continue;
      }
      stack.at[stack.depth++] = i;
      SetForm(line, i, stack.depth == 1 ? TypeForm::kLeftGuillemet : TypeForm::kLowQuote);
    } else if (role == QuoteRole::kClosing && stack.depth > 0) {
      --stack.depth;
      SetForm(line, i, stack.depth == 0 ? TypeForm::kRightGuillemet : TypeForm::kLeftDoubleQuote);
    }
  }
}

// The unit's end: an outer quote left open may open a quotation of
// several paragraphs; an inner one left open is no guess to keep (one of
// an earlier line of verse is in the typography already).
void EndQuoteUnit(const Line& line, QuoteStack& stack, Typography& typography) {
  for (int d = 1; d < stack.depth; ++d) {
    const std::size_t at = stack.at[d];
    if (at >= line.start) {
      SetForm(line, at, TypeForm::kByTable);
      continue;
    }
    const std::size_t c = FirstChangeFrom(&typography.changes[0], typography.count, at);
    if (c < typography.count && typography.changes[c].offset == at) {
      typography.changes[c].form = static_cast<uint8_t>(TypeForm::kByTable);
    }
  }
  stack.depth = 0;
  stack.lost = false;
}

bool IsRomanNumber(const Line& line, std::size_t from, std::size_t to) {
  if (from >= to) return false;
  for (std::size_t i = from; i < to; ++i) {
    const uint8_t b = line.text[i];
    if (b != 'I' && b != 'V' && b != 'X' && b != 'L' && b != 'C' && b != 'D' && b != 'M') return false;
  }
  return true;
}

// A range between Roman numbers: "XV-XVI", each a whole word.
bool IsRomanRange(const Line& line, std::size_t i) {
  std::size_t from = i;
  while (from > line.start && IsWordByte(line.text[from - 1])) --from;
  std::size_t to = i + 1;
  while (to < line.end && IsWordByte(line.text[to])) ++to;
  return IsRomanNumber(line, from, i) && IsRomanNumber(line, i + 1, to);
}

TypeForm FormOfTypedDash(const Line& line, std::size_t i) {
  const uint8_t before = Before(line, i);
  const uint8_t after = After(line, i);
  const bool word_after = IsGap(after) || IsLetter(after) || after == '"' || after == '.' ||
                          after == '(';
  if (IsGap(before)) return word_after ? TypeForm::kEmDash : TypeForm::kByTable;
  if (IsDigit(before) && IsDigit(after)) return TypeForm::kEnDash;
  if (IsRomanRange(line, i)) return TypeForm::kEnDash;
  return TypeForm::kByTable;
}

void RestoreDashes(const Line& line) {
  for (std::size_t s = 0; s < line.work->stop_count; ++s) {
    const std::size_t i = line.work->stops[s];
    if (line.text[i] == '-' && FormAt(line, i) == TypeForm::kByTable) {
      SetForm(line, i, FormOfTypedDash(line, i));
    }
  }
}

void RestoreEllipses(const Line& line) {
  std::size_t from = line.start;  // past the last ellipsis
  for (std::size_t s = 0; s < line.work->stop_count; ++s) {
    const std::size_t i = line.work->stops[s];
    const uint8_t* t = line.text;
    if (i < from || i + 2 >= line.end) continue;
    if (t[i] != '.' || t[i + 1] != '.' || t[i + 2] != '.' || Before(line, i) == '.' ||
        Before(line, i) == '?' || Before(line, i) == '!' || After(line, i + 2) == '.' ||
        FormAt(line, i) != TypeForm::kByTable) {
      continue;
    }
    SetForm(line, i, TypeForm::kEllipsis);
    SetForm(line, i + 1, TypeForm::kNothing);
    SetForm(line, i + 2, TypeForm::kNothing);
    from = i + 3;
  }
}

// --- No-break spaces ---

bool IsDashForm(TypeForm form) {
  return form == TypeForm::kEmDash || form == TypeForm::kEnDash || form == TypeForm::kHorizontalBar;
}

bool IsCapital(uint8_t b) { return IsLetter(b) && IsUpper(b); }

// "А. С. Пушкин": a space after a capital alone with its dot, before a
// capital.
bool IsAfterInitial(const Line& line, std::size_t i) {
  const uint8_t* t = line.text;
  return i >= line.start + 2 && t[i - 1] == '.' && IsCapital(t[i - 2]) &&
         (i - 2 == line.start || !IsWordByte(t[i - 3])) && IsCapital(After(line, i));
}

// "т. е", "т. д", "т. п", "т. к", a word apart.
bool IsInsideThatIs(const Line& line, std::size_t i) {
  const uint8_t* t = line.text;
  const uint8_t next = After(line, i);
  const bool second = next == 0xA5 || next == 0xA4 || next == 0xAF || next == 0xAA;  // е д п к
  return second && i >= line.start + 2 && t[i - 1] == '.' && t[i - 2] == 0xE2 &&  // т
         (i - 2 == line.start || !IsWordByte(t[i - 3])) && !IsWordByte(After(line, i + 1));
}

// "и т.д.", "и т.п.": the space after the "и".
bool IsBeforeAndSoOn(const Line& line, std::size_t i) {
  const uint8_t* t = line.text;
  if (i < line.start + 1 || t[i - 1] != 0xA8 || (i - 1 > line.start && IsWordByte(t[i - 2]))) {
    return false;
  }
  if (i + 3 >= line.end || t[i + 1] != 0xE2 || t[i + 2] != '.') return false;
  const uint8_t third = t[i + 3] == ' ' && i + 4 < line.end ? t[i + 4] : t[i + 3];
  return third == 0xA4 || third == 0xAF;  // д п
}

// The bytes a no-break rule may take, in order: the book's no-break
// spaces, and the spaces beside a dash, after "№" and "§", and around a
// dot (initials, "т. е.", "и т.д.").
void FindSpacesToKeep(const Line& line) {
  LineWork& work = *line.work;
  work.space_count = 0;
  auto note = [&](std::size_t i, std::ptrdiff_t by) {
    if ((by < 0 && i < line.start + static_cast<std::size_t>(-by)) || i + by >= line.end) return;
    if (!Push(work.spaces, &work.space_count, i + by)) work.failed = true;
  };
  for (std::size_t s = 0; s < work.stop_count; ++s) {
    const std::size_t i = work.stops[s];
    const uint8_t b = line.text[i];
    if (b == kNoBreakByte) {
      note(i, 0);
    } else if (b == '-') {
      note(i, -1);
      if (i == line.start) note(i, 1);
    } else if (b == kNumeroByte || b == kSectionByte) {
      note(i, 1);
    } else if (b == '.') {
      note(i, -2);
      note(i, 1);
    }
  }
  std::size_t* spaces = work.space_count > 0 ? &work.spaces[0] : nullptr;
  std::sort(spaces, spaces + work.space_count);
  work.space_count = static_cast<std::size_t>(std::unique(spaces, spaces + work.space_count) - spaces);
}

void KeepTogether(const Line& line) {
  const uint8_t* t = line.text;
  FindSpacesToKeep(line);
  for (std::size_t k = 0; k < line.work->space_count; ++k) {
    const std::size_t i = line.work->spaces[k];
    if (FormAt(line, i) != TypeForm::kByTable) continue;
    if (t[i] == kNoBreakByte) {
      SetForm(line, i, TypeForm::kNoBreakSpace);
      if (i + 1 < line.end && t[i + 1] == ' ') SetForm(line, i + 1, TypeForm::kNothing);
      if (i > line.start && t[i - 1] == ' ') SetForm(line, i - 1, TypeForm::kNothing);
      continue;
    }
    if (t[i] != ' ') continue;
    const uint8_t before = Before(line, i);
    const bool together =
        (i + 1 < line.end && IsDashForm(FormAt(line, i + 1))) ||
        (i == line.start + 1 && IsDashForm(FormAt(line, line.start))) || before == kNumeroByte ||
        before == kSectionByte || IsAfterInitial(line, i) || IsInsideThatIs(line, i) ||
        IsBeforeAndSoOn(line, i);
    if (together) SetForm(line, i, TypeForm::kNoBreakSpace);
  }
}

// Whether each class is restored by the rules.
struct Restoring {
  bool of[kMarkClasses];
};

Restoring RestoringOf(const SourceMarks& marks) {
  const bool typeset = MarkCount(marks) >= kTypesetBook;
  Restoring restoring{};
  for (int c = 0; c < kMarkClasses; ++c) restoring.of[c] = !typeset && marks.of[c].count == 0;
  return restoring;
}

// Lines of verse follow one another: a quote may go on to the next.
bool GoesOnAsVerse(const BookRecord& record, std::size_t* entry, std::size_t line) {
  while (*entry < record.count && record.entries[*entry].line < static_cast<int64_t>(line)) ++*entry;
  bool verse = false;
  bool next_verse = false;
  for (std::size_t e = *entry; e < record.count && record.entries[e].line <= static_cast<int64_t>(line) + 1; ++e) {
    const LineRecord& r = record.entries[e];
    if (r.role != LineRole::kVerse) continue;
    if (r.line == static_cast<int64_t>(line)) verse = true;
    if (r.line == static_cast<int64_t>(line) + 1) next_verse = true;
  }
  return verse && next_verse;
}

struct Restorer {
  Restorer(const uint8_t* text_in, std::size_t length_in, const BookRecord& record_in,
           const SourceMarks& marks, const SourceMarks& found_in, Typography& typography_in)
      : text(text_in), length(length_in), record(record_in), restoring(RestoringOf(marks)),
        found(found_in), typography(typography_in) {}

  const uint8_t* text;
  std::size_t length;
  const BookRecord& record;
  Restoring restoring;
  const SourceMarks& found;
  Typography& typography;
  LineWork work;
  QuoteStack stack;
  std::size_t next_sign[kMarkClasses] = {};
  std::size_t entry = 0;  // the record's first entry not passed
  std::size_t index = 0;  // the line's
  std::size_t start = 0;  // the line's first byte
};

bool RestoreLine(Restorer& r, std::size_t end) {
  if (!BeginLine(r.work, end - r.start)) return false;
  const Line line{r.text, r.start, end, &r.work};
  PutBookSigns(line, r.found, r.next_sign);
  if (r.restoring.of[static_cast<int>(MarkClass::kEllipsis)]) RestoreEllipses(line);
  if (r.restoring.of[static_cast<int>(MarkClass::kDash)]) RestoreDashes(line);
  if (r.restoring.of[static_cast<int>(MarkClass::kQuote)]) {
    PairQuotes(line, r.stack);
    if (r.stack.depth > 0 && !GoesOnAsVerse(r.record, &r.entry, r.index)) {
      EndQuoteUnit(line, r.stack, r.typography);
    }
  }
  KeepTogether(line);
  const bool kept = !r.work.failed && EndLine(line, r.typography);
  r.work.stop_count = 0;
  r.start = end + 1;
  ++r.index;
  return kept;
}

// The lines one after another, each with its stops.
bool RestoreLines(Restorer& r) {
  bool kept = true;
  ForEachStop(r.text, r.length, [&](std::size_t i) {
    if (!kept) return;
    if (r.text[i] == '\n') {
      kept = RestoreLine(r, i);
    } else if (!Push(r.work.stops, &r.work.stop_count, i)) {
      kept = false;
    }
  });
  if (kept && r.start < r.length) kept = RestoreLine(r, r.length);
  return kept;
}

}  // namespace

bool MakeTypography(const uint8_t* text, std::size_t length, const BookRecord& record,
                    const SourceMarks& marks, Typography* typography) {
  typography->count = 0;
  SourceMarks found;
  // A book without marks of its own has no candidate to match.
  if (MarkCount(marks) > 0) {
    FindCandidates(text, length, found);
    if (found.failed) return false;
    for (int c = 0; c < kMarkClasses; ++c) MatchCandidates(marks.of[c], found.of[c]);
  }
  Restorer restorer(text, length, record, marks, found, *typography);
  if (RestoreLines(restorer)) return true;
  typography->count = 0;
  return false;
}

std::size_t FirstChangeFrom(const FormChange* changes, std::size_t count, std::size_t offset) {
  if (count == 0) return 0;
  const FormChange* first = std::lower_bound(
      changes, changes + count, offset,
      [](const FormChange& change, std::size_t at) { return change.offset < at; });
  return static_cast<std::size_t>(first - changes);
}

#include "text/typography.h"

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

// The cleaned text's places where a mark may stand, by the same builder as
// the book's.
void FindCandidates(const uint8_t* text, std::size_t length, SourceMarks& found) {
  for (std::size_t i = 0; i < length; ++i) {
    const uint8_t b = text[i];
    const uint8_t code = kContextCodes.code[b];
    if (code != 0) {
      AddContextLetter(found, code);
    } else if (b == '"') {
      AddMark(found, MarkClass::kQuote, 0, static_cast<int64_t>(i));
    } else if (b == '-') {
      AddMark(found, MarkClass::kDash, 0, static_cast<int64_t>(i));
    } else if (IsDotRunStart(text, length, i)) {
      AddMark(found, MarkClass::kEllipsis, 0, static_cast<int64_t>(i));
    }
  }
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

void SetForm(uint8_t* forms, std::size_t i, TypeForm form) { forms[i] = static_cast<uint8_t>(form); }
TypeForm FormAt(const uint8_t* forms, std::size_t i) { return static_cast<TypeForm>(forms[i]); }

void PutBookSigns(const uint8_t* text, std::size_t length, const MarkList& found, uint8_t* forms) {
  for (std::size_t c = 0; c < found.count; ++c) {
    const MarkPlace& candidate = found.places[c];
    if (candidate.sign == 0) continue;
    auto i = static_cast<std::size_t>(candidate.at);
    SetForm(forms, i, FormOfSign(candidate.sign));
    if (candidate.sign != U'…') continue;
    while (++i < length && text[i] == '.') SetForm(forms, i, TypeForm::kNothing);
  }
}

// --- Restoring a keyboard's marks, a line at a time ---

struct Line {
  const uint8_t* text;
  std::size_t start;
  std::size_t end;  // its line feed or the text's end
};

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

void PairQuotes(const Line& line, uint8_t* forms, QuoteStack& stack) {
  bool after_opening = false;
  for (std::size_t i = line.start; i < line.end; ++i) {
    if (line.text[i] != '"' || FormAt(forms, i) != TypeForm::kByTable) continue;
    const QuoteRole role = stack.lost ? QuoteRole::kUnknown : RoleOfQuote(line, i, after_opening);
    after_opening = role == QuoteRole::kOpening;
    if (role == QuoteRole::kOpening) {
      if (stack.depth == 8) {
        stack.lost = true;
        continue;
      }
      stack.at[stack.depth++] = i;
      SetForm(forms, i, stack.depth == 1 ? TypeForm::kLeftGuillemet : TypeForm::kLowQuote);
    } else if (role == QuoteRole::kClosing && stack.depth > 0) {
      --stack.depth;
      SetForm(forms, i, stack.depth == 0 ? TypeForm::kRightGuillemet : TypeForm::kLeftDoubleQuote);
    }
  }
}

// The unit's end: an outer quote left open may open a quotation of
// several paragraphs; an inner one left open is no guess to keep.
void EndQuoteUnit(uint8_t* forms, QuoteStack& stack) {
  for (int d = 1; d < stack.depth; ++d) SetForm(forms, stack.at[d], TypeForm::kByTable);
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

void RestoreDashes(const Line& line, uint8_t* forms) {
  for (std::size_t i = line.start; i < line.end; ++i) {
    if (line.text[i] == '-' && FormAt(forms, i) == TypeForm::kByTable) {
      SetForm(forms, i, FormOfTypedDash(line, i));
    }
  }
}

void RestoreEllipses(const Line& line, uint8_t* forms) {
  for (std::size_t i = line.start; i + 2 < line.end; ++i) {
    const uint8_t* t = line.text;
    if (t[i] != '.' || t[i + 1] != '.' || t[i + 2] != '.' || Before(line, i) == '.' ||
        Before(line, i) == '?' || Before(line, i) == '!' || After(line, i + 2) == '.' ||
        FormAt(forms, i) != TypeForm::kByTable) {
      continue;
    }
    SetForm(forms, i, TypeForm::kEllipsis);
    SetForm(forms, i + 1, TypeForm::kNothing);
    SetForm(forms, i + 2, TypeForm::kNothing);
    i += 2;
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

void KeepTogether(const Line& line, uint8_t* forms) {
  const uint8_t* t = line.text;
  for (std::size_t i = line.start; i < line.end; ++i) {
    if (FormAt(forms, i) != TypeForm::kByTable) continue;
    if (t[i] == kNoBreakByte) {
      SetForm(forms, i, TypeForm::kNoBreakSpace);
      if (i + 1 < line.end && t[i + 1] == ' ') SetForm(forms, i + 1, TypeForm::kNothing);
      if (i > line.start && t[i - 1] == ' ') SetForm(forms, i - 1, TypeForm::kNothing);
      continue;
    }
    if (t[i] != ' ') continue;
    const uint8_t before = Before(line, i);
    const bool together =
        (i + 1 < line.end && IsDashForm(FormAt(forms, i + 1))) ||
        (i == line.start + 1 && IsDashForm(FormAt(forms, line.start))) || before == kNumeroByte ||
        before == kSectionByte || IsAfterInitial(line, i) || IsInsideThatIs(line, i) ||
        IsBeforeAndSoOn(line, i);
    if (together) SetForm(forms, i, TypeForm::kNoBreakSpace);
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

void RestoreLines(const uint8_t* text, std::size_t length, const BookRecord& record,
                  const Restoring& restoring, uint8_t* forms) {
  QuoteStack stack;
  std::size_t entry = 0;
  std::size_t index = 0;
  for (std::size_t start = 0; start < length; ++index) {
    std::size_t end = start;
    while (end < length && text[end] != '\n') ++end;
    const Line line{text, start, end};
    if (restoring.of[static_cast<int>(MarkClass::kEllipsis)]) RestoreEllipses(line, forms);
    if (restoring.of[static_cast<int>(MarkClass::kDash)]) RestoreDashes(line, forms);
    if (restoring.of[static_cast<int>(MarkClass::kQuote)]) {
      PairQuotes(line, forms, stack);
      if (!GoesOnAsVerse(record, &entry, index)) EndQuoteUnit(forms, stack);
    }
    KeepTogether(line, forms);
    start = end + 1;
  }
}

}  // namespace

bool MakeTypography(const uint8_t* text, std::size_t length, const BookRecord& record,
                    const SourceMarks& marks, Typography* typography) {
  typography->length = 0;
  if (!typography->forms.MakeZeroed(length + 1)) return false;
  uint8_t* forms = &typography->forms[0];
  SourceMarks found;
  FindCandidates(text, length, found);
  if (found.failed) return false;
  for (int c = 0; c < kMarkClasses; ++c) {
    MatchCandidates(marks.of[c], found.of[c]);
    PutBookSigns(text, length, found.of[c], forms);
  }
  RestoreLines(text, length, record, RestoringOf(marks), forms);
  typography->length = length;
  return true;
}

#include "text/typography.h"

#include <algorithm>
#include <cstring>

#include "charset/byte_blocks.h"
#include "charset/cp866.h"
#include "charset/roman_numerals.h"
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

// The bytes of the cleaned text that have a context code (the digits and
// the Russian letters), sixteen at a time.
uint32_t CodedBytes(const uint8_t* block) {
  return BytesInRange(block, '0', '9') | BytesInRange(block, 0x80, 0xAF) |
         BytesInRange(block, 0xE0, 0xF1) | BytesEqualTo(block, 0xF5);
}

constexpr bool CodedBytesMatchTable() {
  for (int b = 0; b < 256; ++b) {
    const bool coded = (b >= '0' && b <= '9') || (b >= 0x80 && b <= 0xAF) ||
                       (b >= 0xE0 && b <= 0xF1) || b == 0xF5;
    if (coded != (kContextCodes.code[b] != 0)) return false;
  }
  return true;
}

static_assert(CodedBytesMatchTable(), "the block test and the table say the same letters");

// A candidate's context from the sixteen bytes on each side of it, where
// they hold its letters (most candidates: words on both sides), without a
// branch a byte; else by the walk.
MarkContext CandidateContext(const uint8_t* text, std::size_t length, std::size_t i) {
  MarkContext context = 0;
  if (kBlocksPay && i >= kBlockBytes && i + 1 + kBlockBytes <= length &&
      ContextFromBlocks(text + i, CodedBytes(text + i - kBlockBytes), CodedBytes(text + i + 1),
                        kContextCodes.code, &context)) {
    return context;
  }
  return ContextAround(
      static_cast<int64_t>(i), static_cast<int64_t>(i) + 1, static_cast<int64_t>(length),
      [text](int64_t* p) { return kContextCodes.code[text[--*p]]; },
      [text](int64_t* p) { return kContextCodes.code[text[(*p)++]]; });
}

// The letters around a class's marks, a bit for each of their hashes: most
// candidates (a hyphen inside a word) were no mark, and the bits say so
// without a search.
struct SeenContexts {
  LargeArray<uint64_t> words;
  int bits = 0;  // the hash's; 0: none kept, every candidate searched
};


std::size_t HashOfContext(MarkContext context, int bits) {
  return static_cast<std::size_t>((context * 0x9E3779B97F4A7C15u) >> (64 - bits));
}

// Eight bits a mark: about one candidate in nine that was no mark is
// searched for, and the table stays in the cache.
void NoteSeenContexts(const MarkList& book, SeenContexts& seen) {
  int bits = 12;
  while (bits < 24 && (std::size_t{1} << bits) < 8 * book.count) ++bits;
  if (book.count == 0 || !seen.words.MakeZeroed((std::size_t{1} << bits) / 64)) return;
  seen.bits = bits;
  for (std::size_t q = 0; q < book.count; ++q) {
    const std::size_t hash = HashOfContext(book.places[q].context, bits);
    seen.words[hash / 64] |= uint64_t{1} << (hash % 64);
  }
}

bool MaybeSeen(const SeenContexts& seen, MarkContext context) {
  if (seen.bits == 0) return true;
  const std::size_t hash = HashOfContext(context, seen.bits);
  return (seen.words[hash / 64] >> (hash % 64) & 1) != 0;
}

// The book's sign for the candidate at byte i: that of the book's next
// mark of its class, from `*next` on, with the same letters around it.
char32_t BookSignAt(const uint8_t* text, std::size_t length, std::size_t i, const MarkList& book,
                    const SeenContexts& seen, std::size_t* next) {
  if (*next >= book.count) return 0;
  const MarkContext context = CandidateContext(text, length, i);
  if (!MaybeSeen(seen, context)) return 0;
  const std::size_t end = *next + kSearchAhead < book.count ? *next + kSearchAhead : book.count;
  for (std::size_t q = *next; q < end; ++q) {
    if (book.places[q].context == context) {
      *next = q + 1;
      return book.places[q].sign;
    }
  }
  return 0;
}

// --- The forms of a line at hand ---

struct BookSign {
  std::size_t at;
  char32_t sign;
};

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
  LargeArray<BookSign> signs;  // the book's signs found in the line, in order
  std::size_t sign_count = 0;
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

void PutBookSigns(const Line& line) {
  LineWork& work = *line.work;
  for (std::size_t k = 0; k < work.sign_count; ++k) {
    std::size_t i = work.signs[k].at;
    const char32_t sign = work.signs[k].sign;
    SetForm(line, i, FormOfSign(sign));
    if (sign != U'…') continue;
    while (++i < line.end && line.text[i] == '.') SetForm(line, i, TypeForm::kNothing);
  }
  work.sign_count = 0;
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
    const std::size_t c = FirstChangeFrom(typography.changes.Data(), typography.count, at);
    if (c < typography.count && typography.changes[c].offset == at) {
      typography.changes[c].form = static_cast<uint8_t>(TypeForm::kByTable);
    }
  }
  stack.depth = 0;
  stack.lost = false;
}

// A range between Roman numbers: "XV-XVI", each a whole word.
bool IsRomanRange(const Line& line, std::size_t i) {
  std::size_t from = i;
  while (from > line.start && IsWordByte(line.text[from - 1])) --from;
  std::size_t to = i + 1;
  while (to < line.end && IsWordByte(line.text[to])) ++to;
  return from < i && IsRomanNumber(line.text + from, i - from, RomanCase::kCapitals) &&
         i + 1 < to && IsRomanNumber(line.text + i + 1, to - i - 1, RomanCase::kCapitals);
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
void FindSpacesToKeep(const Line& line, bool ebook) {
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
    } else if (!ebook) {
      // The text's no-break spaces are plain spaces: only the book's own
      // take the space beside them.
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

void KeepTogether(const Line& line, bool ebook) {
  const uint8_t* t = line.text;
  FindSpacesToKeep(line, ebook);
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
           const SourceMarks& marks_in, bool ebook_in, Typography& typography_in)
      : text(text_in), length(length_in), record(record_in), marks(marks_in), ebook(ebook_in),
        matching(MarkCount(marks_in) > 0), restoring(RestoringOf(marks_in)),
        typography(typography_in) {
    if (!matching) return;
    for (int c = 0; c < kMarkClasses; ++c) NoteSeenContexts(marks.of[c], seen[c]);
  }

  const uint8_t* text;
  std::size_t length;
  const BookRecord& record;
  const SourceMarks& marks;
  bool ebook;
  bool matching;  // a book without marks of its own has no candidate to match
  Restoring restoring;
  Typography& typography;
  LineWork work;
  QuoteStack stack;
  std::size_t next_mark[kMarkClasses] = {};  // each class's first mark not found
  SeenContexts seen[kMarkClasses];
  std::size_t entry = 0;  // the record's first entry not passed
  std::size_t index = 0;  // the line's
  std::size_t start = 0;  // the line's first byte
};

bool RestoreLine(Restorer& r, std::size_t end) {
  const bool nothing = r.work.stop_count == 0 && r.work.sign_count == 0 && r.stack.depth == 0;
  if (!nothing && !BeginLine(r.work, end - r.start)) return false;
  const Line line{r.text, r.start, end, &r.work};
  r.start = end + 1;
  ++r.index;
  if (nothing) return true;
  PutBookSigns(line);
  if (r.restoring.of[static_cast<int>(MarkClass::kEllipsis)]) RestoreEllipses(line);
  if (r.restoring.of[static_cast<int>(MarkClass::kDash)]) RestoreDashes(line);
  if (r.restoring.of[static_cast<int>(MarkClass::kQuote)]) {
    PairQuotes(line, r.stack);
    if (r.stack.depth > 0 && !GoesOnAsVerse(r.record, &r.entry, r.index - 1)) {
      EndQuoteUnit(line, r.stack, r.typography);
    }
  }
  KeepTogether(line, r.ebook);
  r.work.stop_count = 0;
  return !r.work.failed && EndLine(line, r.typography);
}

// A stop that may stand for one of the book's marks: its sign, if so.
bool NoteBookSign(Restorer& r, std::size_t i) {
  const uint8_t b = r.text[i];
  int mark_class = -1;
  if (b == '"') {
    mark_class = static_cast<int>(MarkClass::kQuote);
  } else if (b == '-') {
    mark_class = static_cast<int>(MarkClass::kDash);
  } else if (IsDotRunStart(r.text, r.length, i)) {
    mark_class = static_cast<int>(MarkClass::kEllipsis);
  }
  if (mark_class < 0) return true;
  const char32_t sign =
      BookSignAt(r.text, r.length, i, r.marks.of[mark_class], r.seen[mark_class],
                 &r.next_mark[mark_class]);
  if (sign == 0) return true;
  LineWork& work = r.work;
  if (!work.signs.Reserve(work.sign_count + 1)) return false;
  work.signs[work.sign_count++] = BookSign{i, sign};
  return true;
}

// Whether a rule of the line may take the stop at i (past its being a
// candidate for a book's mark): a dash, quote or dot where the rules
// restore their class; in an e-book, a dash beside a space, a dot after a
// capital or "т" (initials, "т. е.", "и т.д."), "№" and "§"; and the
// book's no-break spaces.
bool RulesTake(const Restorer& r, std::size_t i) {
  const uint8_t* t = r.text;
  switch (t[i]) {
    case '"':
      return r.restoring.of[static_cast<int>(MarkClass::kQuote)];
    case '-':
      return r.restoring.of[static_cast<int>(MarkClass::kDash)] ||
             (r.ebook && ((i > 0 && t[i - 1] == ' ') || (i + 1 < r.length && t[i + 1] == ' ')));
    case '.':
      return r.restoring.of[static_cast<int>(MarkClass::kEllipsis)] ||
             (r.ebook && i > 0 && (IsCapital(t[i - 1]) || t[i - 1] == 0xE2));  // т
    case kNoBreakByte:
      return true;
    default:
      return r.ebook;  // № and §
  }
}

// The lines one after another, each with its stops.
bool RestoreLines(Restorer& r) {
  bool kept = true;
  ForEachStop(r.text, r.length, [&](std::size_t i) {
    if (!kept) return;
    if (r.text[i] == '\n') {
      kept = RestoreLine(r, i);
      return;
    }
    if (r.matching && !NoteBookSign(r, i)) kept = false;
    if (RulesTake(r, i) && !Push(r.work.stops, &r.work.stop_count, i)) kept = false;
  });
  if (kept && r.start < r.length) kept = RestoreLine(r, r.length);
  return kept;
}

}  // namespace

bool MakeTypography(const uint8_t* text, std::size_t length, const BookRecord& record,
                    const SourceMarks& marks, bool ebook, Typography* typography) {
  typography->count = 0;
  Restorer restorer(text, length, record, marks, ebook, *typography);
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

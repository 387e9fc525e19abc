// Lines that keep their ends: the shape of each line, and from the shapes
// of neighbouring lines the stretches of verse, a play's speakers, lists
// and headings between asterisks.
#include "passes/layout/verse.h"

#include "charset/byte_kinds.h"
#include "charset/tables.h"

namespace {

// A book is not hard-wrapped when fewer of its non-blank lines than this
// (in percent) go on with a small letter on the next line: wrapping breaks
// a sentence anywhere, so most of a wrapped book's lines go on that way,
// while verse, a play or a paragraph a line begins each line anew.
constexpr std::size_t kWrappedGoesOnPercent = 10;
// ... and at least this share of them begins with a capital: a text of
// small letters throughout (a list of words, a code) is left to the rules.
constexpr std::size_t kNotWrappedOpensPercent = 60;
// Fewer non-blank lines than this are too few to tell it by.
constexpr std::size_t kFewestLinesToTell = 3;

// A line of verse in a hard-wrapped book is at most this share of the wrap
// width (in percent): a wrapped line stops short of the width by at most
// the word that went on to the next line, and verse lines are half of it.
constexpr int kVerseWidthPercent = 80;
// With no wrap width, a line of verse is at most this long (bytes): the
// longest lines of classical verse are about 60, a prose paragraph longer.
constexpr int kLongestVerseLine = 100;
// A stretch of verse in a hard-wrapped book is at least this many lines,
// each after the first going on without a paragraph mark. Wrapped prose
// never has two short lines running: the first would end its paragraph.
constexpr std::size_t kFewestVerseLines = 2;
// Verse breaks a word at a line end seldom: fewer than one line in this
// many of a stretch ends in a hyphen.
constexpr std::size_t kMostBrokenVerseLines = 4;
// A list is a run of at least this many short items.
constexpr std::size_t kFewestListItems = 2;
// A speaker's name is at most this long (bytes) and has at least this many
// letters: a word in capitals or letters set apart, not an initial.
constexpr int kLongestSpeaker = 40;
constexpr int kFewestSpeakerLetters = 3;

// Before the capital that opens a line: a dash, a quote, a bracket, blanks.
constexpr bool OpensBefore(uint8_t b) {
  return b == '-' || b == '"' || b == '\'' || b == '(' || b == '[' || IsBlank(b);
}

bool IsSpeaker(const uint8_t* first, const uint8_t* last) {
  // Most short lines are a paragraph's last, which opens with a small
  // letter: told before the line is read.
  if (last - first + 1 > kLongestSpeaker || !IsUpper(*first)) return false;
  if (*last == '.') --last;
  int letters = 0;
  bool all_upper = true;
  bool set_apart = true;  // no two letters side by side
  for (const uint8_t* p = first; p <= last; ++p) {
    if (IsLetter(*p)) {
      ++letters;
      all_upper = all_upper && IsUpper(*p);
      if (p > first && IsLetter(p[-1])) set_apart = false;
      if (!all_upper && !set_apart) return false;
    } else if (!IsBlank(*p) && *p != '-' && *p != '.') {
      return false;
    }
  }
  return letters >= kFewestSpeakerLetters;
}

// "(1)", "[1]", "1.", "1)" before a blank; "-" or "*" before a letter.
bool IsListItem(const uint8_t* first, const uint8_t* last) {
  if ((*first == '-' || *first == '*') && first < last && IsLetter(first[1])) return true;
  const uint8_t* p = first;
  const bool bracketed = *p == '(' || *p == '[';
  if (bracketed) ++p;
  const uint8_t* digits = p;
  while (p <= last && IsDigit(*p)) ++p;
  if (p == digits || p - digits > 3 || p >= last) return false;
  if (bracketed) return (*p == ')' || *p == ']') && IsBlank(p[1]);
  return (*p == '.' || *p == ')') && IsBlank(p[1]);
}

bool IsStarHeading(const uint8_t* first, const uint8_t* last) {
  if (*first != '*' || *last != '*' || last == first) return false;
  for (const uint8_t* p = first; p <= last; ++p) {
    if (IsLetter(*p)) return true;
  }
  return false;
}

bool Has(const LineShape& line, uint8_t bit) { return (line.bits & bit) != 0; }

}  // namespace

uint8_t ShapeBits(const uint8_t* first, const uint8_t* last) {
  uint8_t bits = 0;
  const uint8_t* p = first;
  while (p < last && OpensBefore(*p)) ++p;
  if (IsLetter(*p) && IsUpper(*p)) bits |= kShapeOpens;
  if (IsLetter(*first) && IsLower(*first)) bits |= kShapeLower;
  if (*last == kHyphenMark || *last == kSoftHyphenMark ||
      (*last == '-' && last > first && IsLetter(last[-1]))) {
    bits |= kShapeHyphen;
  }
  if (IsSpeaker(first, last)) bits |= kShapeSpeaker;
  if (IsListItem(first, last)) bits |= kShapeListItem;
  if (IsStarHeading(first, last)) bits |= kShapeStarHeading;
  if (first < last && first[0] == '_' && first[1] == '_') bits |= kShapeRuleLine;
  return bits;
}

namespace {

// Numbers alone, two or more: digits and their signs, blanks between.
bool IsNumbersLine(const uint8_t* first, const uint8_t* end) {
  int groups = 0;
  for (const uint8_t* p = first; p < end; ++p) {
    const uint8_t b = *p;
    if (IsBlank(b)) continue;
    if (!IsDigit(b) && b != ',' && b != '.' && b != '-' && b != '%' && b != ':') return false;
    groups += IsDigit(b) && (p == first || IsBlank(p[-1]));
  }
  return groups >= 2;
}

}  // namespace

void FindCells(const uint8_t* start, const uint8_t* first, const uint8_t* end,
               const uint8_t* blank_run, LineShape* shape) {
  shape->cell_column = 0;
  shape->numbers = IsDigit(*first) && IsNumbersLine(first, end);
  if (blank_run == nullptr || blank_run < first) return;
  const uint8_t* cell = blank_run;
  while (cell < end && IsBlank(*cell)) ++cell;
  if (cell < end && cell - start < 256) shape->cell_column = static_cast<uint8_t>(cell - start);
}

LineMarks& LineMarks::operator=(const LineMarks& other) {
  if (this != &other && Reset(other.count_)) {
    for (std::size_t i = 0; i < count_; ++i) marks_[i] = other.marks_[i];
  }
  return *this;
}

bool LineMarks::Reset(std::size_t count) {
  count_ = 0;
  if (count == 0) return true;
  if (!marks_.MakeZeroed(count)) return false;
  count_ = count;
  return true;
}

bool LinesAreNotWrapped(const LineShape* lines, std::size_t count) {
  std::size_t non_blank = 0;
  std::size_t opens = 0;
  std::size_t goes_on = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (Has(lines[i], kShapeBlank)) continue;
    ++non_blank;
    opens += Has(lines[i], kShapeOpens);
    goes_on += i + 1 < count && Has(lines[i + 1], kShapeLower);
  }
  return non_blank >= kFewestLinesToTell && goes_on * 100 < kWrappedGoesOnPercent * non_blank &&
         opens * 100 >= kNotWrappedOpensPercent * non_blank;
}

namespace {

// Where the line rules alone, past the book's margin, start a paragraph.
bool StartsParagraph(const VerseReading& book, std::size_t i) {
  if (i == 0 || Has(book.lines[i - 1], kShapeBlank)) return true;
  const int indent = book.lines[i].indent;
  if (book.margin > 0) return indent > book.margin || (indent > 0 && indent < book.margin);
  return indent >= 2 || (indent == 0 && Has(book.lines[i], kShapeRuleLine));
}

// Short enough for a line of verse or a list's item.
bool IsShort(const VerseReading& book, const LineShape& line) {
  if (book.lines_kept || book.wrap_width <= 0) return line.size <= kLongestVerseLine;
  return line.size * 100 <= kVerseWidthPercent * book.wrap_width;
}

bool IsVerseLine(const VerseReading& book, const LineShape& line) {
  return !Has(line, kShapeBlank) && Has(line, kShapeOpens) && !Has(line, kShapeHyphen) &&
         IsShort(book, line);
}

// In a stretch of verse: a short line that opens with a capital, or that
// goes on with the word broken at the end of the line before.
bool GoesOnAsVerse(const VerseReading& book, std::size_t i) {
  const LineShape& line = book.lines[i];
  if (Has(line, kShapeBlank) || !IsShort(book, line)) return false;
  return Has(line, kShapeOpens) || (i > 0 && Has(book.lines[i - 1], kShapeHyphen));
}

// Ends the paragraph at line `i` unless a word goes on from it.
void EndAt(const VerseReading& book, std::size_t i, LineMarks* marks) {
  const LineShape& line = book.lines[i];
  if (!Has(line, kShapeBlank) && !Has(line, kShapeHyphen)) marks->Set(i, kMarkEnds);
}

// The line before `i`, when there is one and it is not blank.
void EndBefore(const VerseReading& book, std::size_t i, LineMarks* marks) {
  if (i > 0) EndAt(book, i - 1, marks);
}

// Whether a line stands at the depth at which the book's paragraphs go on
// (the margin's, or none), where the book's indentation continues it.
bool AtContinuingDepth(const VerseReading& book, const LineShape& line) {
  return book.margin > 0 ? line.indent == book.margin : line.indent < 2;
}

// Whether the run of short lines [first, end) is set apart from the prose
// around it as verse is: by a blank line before or after it, or by a left
// edge of its own. In a book that marks its paragraphs, short lines at the
// depth its paragraphs go on at are a paragraph's lines (a reply and the
// words after it); a flush book tells verse by its own rule, and a short
// text has no paragraph mark to tell by.
bool SetApartAsVerse(const VerseReading& book, std::size_t first, std::size_t end) {
  if (!book.paragraphs_marked) return true;
  if (first == 0 || Has(book.lines[first - 1], kShapeBlank)) return true;
  if (end >= book.count || Has(book.lines[end], kShapeBlank)) return true;
  for (std::size_t line = first; line < end; ++line) {
    if (AtContinuingDepth(book, book.lines[line])) return false;
  }
  return true;
}

// Stretches of verse in a hard-wrapped book: runs of short lines that open
// with a capital, each after the first going on without a paragraph mark,
// set apart from the prose.
void MarkVerseStretches(const VerseReading& book, LineMarks* marks) {
  std::size_t i = 0;
  while (i < book.count) {
    if (!GoesOnAsVerse(book, i)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    std::size_t broken = Has(book.lines[i], kShapeHyphen);
    while (end < book.count && GoesOnAsVerse(book, end) && !StartsParagraph(book, end)) {
      broken += Has(book.lines[end], kShapeHyphen);
      ++end;
    }
    if (end - i >= kFewestVerseLines && broken * kMostBrokenVerseLines < end - i &&
        SetApartAsVerse(book, i, end)) {
      // In a flush book short lines that each end a sentence are replies,
      // whose ends the flush rule keeps anyway: lines, but no verse.
      bool replies = book.flush;
      for (std::size_t line = i; line < end && replies; ++line) {
        replies = book.lines[line].ends_sentence;
      }
      for (std::size_t line = i; line < end; ++line) {
        EndAt(book, line, marks);
        if (!replies) marks->Set(line, kMarkVerse);
      }
      // A poem set flush inside indented prose: the prose before it ends
      // there (a flush book tells that by its own rule).
      if (!book.flush && !StartsParagraph(book, i)) EndBefore(book, i, marks);
    }
    i = end;
  }
}

// Runs of short list items in a hard-wrapped book, set apart from the text
// before them.
void MarkLists(const VerseReading& book, LineMarks* marks) {
  std::size_t i = 0;
  while (i < book.count) {
    std::size_t end = i;
    while (end < book.count && Has(book.lines[end], kShapeListItem) &&
           IsShort(book, book.lines[end])) {
      ++end;
    }
    if (end - i >= kFewestListItems) {
      EndBefore(book, i, marks);
      for (std::size_t line = i; line < end; ++line) {
        EndAt(book, line, marks);
        marks->Set(line, kMarkListItem);
      }
    }
    i = end > i ? end : i + 1;
  }
}

// A row of a table beside another: cells at the same column as the line's
// before or after, or numbers alone beside a line of cells or numbers.
// Justified prose may part two words by three blanks, but not at one
// column on lines running.
bool IsTableRow(const VerseReading& book, std::size_t i) {
  const LineShape& line = book.lines[i];
  if (Has(line, kShapeBlank) || (line.cell_column == 0 && !line.numbers)) return false;
  const auto fits = [&](std::size_t other) {
    if (other >= book.count || Has(book.lines[other], kShapeBlank)) return false;
    const LineShape& beside = book.lines[other];
    if (line.cell_column != 0 && beside.cell_column == line.cell_column) return true;
    return (line.numbers || beside.numbers) && (beside.numbers || beside.cell_column != 0);
  };
  return (i > 0 && fits(i - 1)) || fits(i + 1);
}

// The rows of tables keep their line ends, and the text before a table
// ends there.
void MarkTables(const VerseReading& book, LineMarks* marks) {
  for (std::size_t i = 0; i < book.count; ++i) {
    if (!IsTableRow(book, i)) continue;
    if (i == 0 || !(marks->At(i - 1) & kMarkTableRow)) EndBefore(book, i, marks);
    EndAt(book, i, marks);
    marks->Set(i, kMarkTableRow);
  }
}

// A line of verse that ends, in a stanza: in a book that keeps its lines
// any such line is one; in a hard-wrapped book only one of two lines or
// more (`next` is the line beside it within the stanza), since there a
// single short line between blank lines is a chapter's heading or title in
// a book whose paragraphs are set apart by blank lines.
bool InStanza(const VerseReading& book, const LineMarks& marks, std::size_t i, std::size_t next) {
  const auto ends_as_verse = [&](std::size_t line) {
    return (marks.At(line) & kMarkEnds) && IsVerseLine(book, book.lines[line]);
  };
  if (book.lines_kept) return ends_as_verse(i);
  return next < book.count && ends_as_verse(i) && ends_as_verse(next);
}

// A blank line, or the last of blank lines, between two stanzas of verse:
// one empty line stays between them.
void MarkStanzas(const VerseReading& book, LineMarks* marks) {
  std::size_t before = book.count;  // the last non-blank line seen
  for (std::size_t i = 0; i < book.count; ++i) {
    const LineShape& line = book.lines[i];
    if (Has(line, kShapeBlank)) continue;
    if (before < book.count && i > before + 1 &&
        InStanza(book, *marks, before, before > 0 ? before - 1 : book.count) &&
        InStanza(book, *marks, i, i + 1)) {
      marks->Set(i - 1, kMarkStanza);
    }
    before = i;
  }
}

}  // namespace

void MarkLines(const VerseReading& book, LineMarks* marks) {
  if (!marks->Reset(book.count)) return;
  for (std::size_t i = 0; i < book.count; ++i) {
    const LineShape& line = book.lines[i];
    if (book.lines_kept) {
      EndAt(book, i, marks);
      if (!Has(line, kShapeBlank)) marks->Set(i, kMarkVerse);
    }
    // A speaker's name stands before the speech, apart from the one before.
    if (Has(line, kShapeSpeaker) && !Has(line, kShapeHyphen) && line.size <= kLongestSpeaker) {
      EndBefore(book, i, marks);
      EndAt(book, i, marks);
      marks->Set(i, kMarkSpeaker);
    }
    if (Has(line, kShapeStarHeading)) {
      marks->Set(i, kMarkStarHeading);
      EndBefore(book, i, marks);
      EndAt(book, i, marks);
    }
  }
  if (!book.lines_kept) {
    MarkVerseStretches(book, marks);
    MarkLists(book, marks);
    MarkTables(book, marks);
  }
  MarkStanzas(book, marks);
}

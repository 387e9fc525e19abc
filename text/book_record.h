// The book's record: what the steps decided about the lines they wrote,
// kept beside the text (text/cleaned_text.h says what the text itself
// holds), so that a reader of the cleaned book, the e-book above all,
// takes each decision as the step made it instead of guessing it again
// from the text.
//
// The record is a list of entries, each about one line of the current
// source text, in the order of their lines; a line may have several (a
// line of verse that is also a heading). A line no entry names is a
// paragraph. Who writes what:
//
// - The layout: each line whose end its marks kept (a line of verse, a
//   speaker's name, a list item), whether an empty line after it ends a
//   stanza; each footnote rule and each footnote paragraph with the length
//   of its mark.
// - The cleanup: each heading it set apart, with its kind, and each line
//   that only a book's structure makes a heading (an act, a scene, a
//   volume); at its end the numbers that head no section (a stanza's, a
//   note's) and every heading's level among the kinds the book uses.
//
// Invariants, held by every step: entries are sorted by line; each names a
// line of the current source text and is about that line's content, so
// a step that moves lines (the cleanup, which drops and adds empty lines)
// rewrites their numbers as it writes, and a step that keeps its lines
// (dehyphenation) leaves the record as it is. While the layout writes, it
// keeps its entries by the byte where their line begins in what it has
// written, and makes them lines at its end (RecordLinesFromOffsets).
//
// The record grows as the book needs; when it cannot, it is marked failed
// and emptied, and its readers do without it (the .out never reads it).
#ifndef VERNA_TEXT_BOOK_RECORD_H_
#define VERNA_TEXT_BOOK_RECORD_H_

#include <cstddef>
#include <cstdint>

#include "containers/large_array.h"

enum class LineRole : uint8_t {
  kHeading,       // set apart by the cleanup: `heading`, `level`
  kVerse,         // a line of verse the layout kept as written
  kSpeaker,       // a speaker's name in a play, kept as a line
  kListItem,      // an item of a list, kept as a line
  kFootnoteRule,  // the line that opens a page's footnotes
  kFootnote,      // a footnote paragraph, opening with its mark
};

// The kinds of heading, the ranked ones outermost first: volumes hold
// books, books parts, parts (and a play's acts) chapters (and scenes), and
// those numbered sections. The others hold no rank: a word that titles a
// part of the book by itself, the notes, and the headings that head no
// section at all (a break between scenes, a date, a stanza's number, a
// note's number).
enum class HeadingKind : uint8_t {
  kVolume,        // "Том первый"
  kBook,          // "Книга первая"
  kPart,          // "Часть вторая", "Раздел III"
  kAct,           // "Действие первое", "Акт II"
  kChapter,       // "Глава I", "Песнь первая", "1. Происшествие"
  kScene,         // "Явление I", "Сцена 2", "Картина третья"
  kNumber,        // a number or a Roman number alone
  kTitleWord,     // a word that titles a part of the book by itself: "Пролог"
  kNotes,         // "Примечания": the notes that close the book
  kSeparator,     // "* * *" and its kin: a break between scenes
  kDate,          // a year alone on its line: a dateline
  kStanzaNumber,  // a number over a stanza of verse
  kNoteNumber,    // a number over a note's body, among the closing notes
  kNone,          // no heading: never recorded
};
inline constexpr int kRankedHeadingKinds = 7;  // kVolume to kNumber

// Whether a heading of `kind` begins a section of the book.
constexpr bool HeadsSection(HeadingKind kind) {
  return kind != HeadingKind::kSeparator && kind != HeadingKind::kDate &&
         kind != HeadingKind::kStanzaNumber && kind != HeadingKind::kNoteNumber &&
         kind != HeadingKind::kNone;
}

struct LineRecord {
  int64_t line = 0;  // while the layout writes: the byte its line begins at
  LineRole role = LineRole::kHeading;
  HeadingKind heading = HeadingKind::kTitleWord;
  // A heading's depth among the ranked kinds the book uses (0: outermost);
  // 0 for the others.
  uint8_t level = 0;
  // A footnote: the bytes of its mark at the line's start.
  uint8_t mark_length = 0;
  // A kept line: the empty line after it ends its stanza.
  bool ends_stanza = false;
  // A heading: the cleanup set it apart in the text. A heading only the
  // record knows (a play's act, a volume) stands in the text as a line of
  // its own without the blank lines.
  bool set_apart = true;
};

struct BookRecord {
  BookRecord() = default;
  BookRecord(const BookRecord&) = delete;
  BookRecord& operator=(const BookRecord&) = delete;

  LargeArray<LineRecord> entries;
  std::size_t count = 0;
  // An entry could not be kept: the record is empty from then on.
  bool failed = false;
};

// Appends an entry after the others; false (and the record failed and
// empty) when memory is short.
bool AddLineRecord(BookRecord& record, const LineRecord& entry);

// No entries, as for a new book.
void ClearRecord(BookRecord& record);

// Drops the entries whose line begins at or after the byte `length`:
// the layout took back what it had written there.
void ForgetRecordsFrom(BookRecord& record, int64_t length);

// The entries' byte offsets into the `length` bytes of `text` become the
// indices of the lines they fall on (lines end at line feeds).
void RecordLinesFromOffsets(BookRecord& record, const uint8_t* text, int64_t length);

#endif  // VERNA_TEXT_BOOK_RECORD_H_

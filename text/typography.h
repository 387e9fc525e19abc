// The typography of a printed Russian book for the UTF-8 writers (the
// /utf8 text and the e-books): the cleaned cp866 text keeps its plain
// forms, and this module says what a UTF-8 writer puts in place of the
// bytes it changes: a list of those bytes in the text's order, each with
// its form, the runs between them written as the writer's table has them.
// The cp866 .out never reads it.
//
// Where the book had its own marks (text/source_marks.h), each comes back
// at its place as the book had it, found by the letters around it. A book
// that had marks is typeset: its plain forms (a '"', a " - ", a "...")
// were the book's choice and stay. A book typed on a keyboard has its
// marks restored by Russian rules, from the cleaned text alone:
//
// - quotes by position, paired by nesting within a paragraph (a run of
//   verse lines is one): « » outside, „ “ inside; a quote that opens a
//   paragraph and is not closed in it opens the next (a quotation over
//   several paragraphs) and stays «; a quote whose place says neither
//   opening nor closing, or that closes nothing, stays '"';
// - a "-" with a blank before it (or opening a line, a reply) is the dash
//   —, but before a digit (a minus); between digits or Roman numbers a
//   range –; inside a word a hyphen;
// - three dots are an ellipsis …; "?.." and "!.." stay as a book prints
//   them.
//
// The e-books also keep words together with no-break spaces where a
// printed book does: before a dash, after a reply's opening dash, between
// initials and after them, after "№" and "§", in "т. е." and its kin and
// before "т.д."/"т.п." after "и". The /utf8 text has plain spaces. A
// no-break space of the book (0xFF) beside a space stands for both.
//
// Every rule starts at one of a few bytes ('"', '-', '.', 0xFF, "№",
// "§"), found sixteen bytes at a time; the bytes between are never looked
// at one by one, so a book's typography costs a scan of it and a little
// work at each of those bytes.
#ifndef VERNA_TEXT_TYPOGRAPHY_H_
#define VERNA_TEXT_TYPOGRAPHY_H_

#include <cstddef>
#include <cstdint>

#include "containers/large_array.h"
#include "text/book_record.h"
#include "text/source_marks.h"

enum class TypeForm : uint8_t {
  kByTable,           // the byte as the writer's table has it
  kNothing,           // a byte the form before it stands for
  kLeftGuillemet,     // «
  kRightGuillemet,    // »
  kLowQuote,          // „
  kLeftDoubleQuote,   // “
  kRightDoubleQuote,  // ”
  kEmDash,            // —
  kEnDash,            // –
  kHorizontalBar,     // ―
  kFigureDash,        // ‒
  kEllipsis,          // …
  kNoBreakSpace,      // e-books: U+00A0; the text: a space
};
inline constexpr int kTypeForms = 13;

// The character a form puts (0 for the first two), in an e-book or in the
// text.
constexpr char32_t SignOfForm(int form, bool ebook) {
  constexpr char32_t kSigns[kTypeForms] = {0,       0,       U'«',    U'»',    U'„',
                                           U'“',    U'”',    U'—',    U'–',    U'―',
                                           U'‒',    U'…',    U'\u00A0'};
  if (form == static_cast<int>(TypeForm::kNoBreakSpace) && !ebook) return U' ';
  return kSigns[form];
}

// A byte of the text in a form of its own (kByTable: as the table has it
// after all, a quote a later line found unpaired).
struct FormChange {
  std::size_t offset;
  uint8_t form;  // a TypeForm
};

// The bytes of a cleaned text in forms of their own, by offset.
struct Typography {
  LargeArray<FormChange> changes;
  std::size_t count = 0;
};

// The forms of the `length` bytes of cleaned `text` (lines ending in line
// feeds), its record and its book's marks, for an e-book or for the text
// (which has no no-break spaces of its own). False when memory is short.
bool MakeTypography(const uint8_t* text, std::size_t length, const BookRecord& record,
                    const SourceMarks& marks, bool ebook, Typography* typography);

// The first of `count` changes at `offset` or after it.
std::size_t FirstChangeFrom(const FormChange* changes, std::size_t count, std::size_t offset);

#endif  // VERNA_TEXT_TYPOGRAPHY_H_

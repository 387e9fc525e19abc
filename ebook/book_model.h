// The cleaned book as an e-book sees it.
//
// The cleaned text is a paragraph a line, cp866, in the form that
// text/cleaned_text.h sets out, and the book's record (text/book_record.h)
// says what the steps decided about its lines: which are headings and of
// what kind and level, which lines of verse the layout kept and where
// their stanzas end, where a page's footnotes begin. MakeBookModel reads
// both once into a BookModel of places in that text (nothing of it is
// copied) and decides nothing the steps decided; the writers (FB2, EPUB)
// render the model, so both formats show the same sections, notes and
// poems.
//
// The model is flat: a list of blocks (paragraphs, epigraph lines, verse
// lines) and a list of sections, each with a level and the range of blocks
// it holds before the next section begins. Nesting is the levels: a section
// holds the sections after it of a deeper level. Levels come from the
// headings' kinds, deepest last: "Книга", then "Часть" and "Раздел", then
// "Глава", then a bare number or Roman number, then "* * *"; only the kinds a
// book uses count, so a book of "Часть первая" over "Глава I" gets parts at
// level 0 holding chapters at level 1, and a book of chapters alone has them
// at level 0 (the record's levels). A heading word ("Пролог", "Эпилог",
// "Примечания") sits at the top level. A section's level is at most one
// deeper than the one before.
//
// Text before the first heading is a section without a title, after the
// book's author and title where its first two lines read as them (a name of
// two to four capitalised words, then a short line); else the title is the
// file's name. A heading's next line joins its title when it is short and
// has no small letters ("СЕРЖАНТ ГВАРДИИ").
//
// An epigraph is a few short lines right after a title ending in a line of
// capitalised words (its source: "Князь Вяземский", "Пословица."), or the
// whole of a section that holds only a few short lines before a deeper one
// (a part's motto).
//
// Verse: the lines the layout step kept as verse; two or more of them
// together make a poem, a new stanza after one whose end the record notes.
// A speaker's name and a list item, kept as lines too, are paragraphs.
//
// Notes: each footnote paragraph the layout recorded after a footnote rule
// is a note with its mark, as is a paragraph there that opens with a
// numbered mark ("(1)", "[1]", "1)"), and the paragraphs after it without
// a mark belong to it; so is each such paragraph of a closing
// "Примечания" section. A note is linked from the last unlinked place in the
// text before it where its mark stands after a word (for a closing section:
// the first after the previous note's place); a note whose mark is not found
// stays in the notes unlinked.
//
// Every list the model keeps grows as the book needs, and a list that cannot
// grow leaves the model marked short of memory: the caller says so and
// writes no e-book.
#ifndef VERNA_EBOOK_BOOK_MODEL_H_
#define VERNA_EBOOK_BOOK_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "ebook/book_list.h"
#include "text/book_record.h"
#include "text/typography.h"

// Bytes of the cleaned text: lines of it joined by line feeds, for a title.
struct TextSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

enum class BlockKind : uint8_t {
  kParagraph,
  kEpigraph,        // a line of an epigraph
  kEpigraphSource,  // the line naming its source
  kVerse,           // a line of a poem
  kBreak,           // a break between scenes ("* * *"), set in the middle
  kSpeaker,         // a speaker's name in a play, set apart
};

struct BookBlock {
  TextSpan text;
  std::size_t line = 0;  // the line's index in the text
  BlockKind kind = BlockKind::kParagraph;
  bool poem_start = false;    // verse: the first line of a poem
  bool stanza_start = false;  // verse: the first line of a stanza (of a poem too)
};

struct BookSection {
  int level = 0;
  int rank = 0;     // the heading's kind
  TextSpan title;   // empty for the opening text
  std::size_t first_block = 0;
  std::size_t end_block = 0;
};

struct BookNote {
  TextSpan mark;  // as the text has it: "*", "(1)", "1)"; may be empty
  TextSpan body;  // its lines (blank ones passed over)
  bool linked = false;
};

// A mark in a block's text that links to a note. Sorted by block and offset.
struct NoteLink {
  std::size_t block = 0;
  std::size_t offset = 0;  // bytes into the block's text
  std::size_t length = 0;
  std::size_t note = 0;
};

struct BookModel {
  const uint8_t* text = nullptr;  // the cleaned text, cp866
  // Its typography (text/typography.h): the bytes in forms of their own.
  const FormChange* forms = nullptr;
  std::size_t form_count = 0;
  // The change after the text put last: the text is mostly put in order.
  mutable std::size_t next_form = 0;
  std::size_t text_length = 0;
  TextSpan title;
  TextSpan author;         // empty when the opening lines do not name one
  std::string file_title;  // UTF-8: the title when `title` is empty
  BookList<BookBlock> blocks;
  BookList<BookSection> sections;
  BookList<BookNote> notes;
  BookList<NoteLink> links;
  bool no_memory = false;
};

// The model of `length` bytes of cleaned cp866 text (lines ending in line
// feeds), which must outlive it, and of its record (null: the steps decided
// nothing, and the book is one section of paragraphs); `file_name` (UTF-8
// or ASCII, its extension cut) titles a book whose opening lines do not.
// False when memory ran short.
bool MakeBookModel(const uint8_t* cleaned, std::size_t length, const BookRecord* record,
                   const std::string& file_name, BookModel* model);

inline const uint8_t* SpanBytes(const BookModel& model, const TextSpan& span) {
  return model.text + span.offset;
}

#endif  // VERNA_EBOOK_BOOK_MODEL_H_

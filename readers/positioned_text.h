// A book read from its pages: every word with its box and its font's size,
// as a PDF or a DjVu text layer gives them, turned into what the layout step
// writes for a plain text (text/cleaned_text.h): a paragraph a line, the
// hyphen mark where a line or a page ended in a hyphen after a letter, each
// page's footnotes after a footnote rule, and the record of those lines.
//
// No library is needed here: the readers over poppler and djvulibre fill a
// PlacedBook, and so do the tests, with small pages of their own. What the
// page geometry decides, in order:
//
// - Lines: words that overlap in height, left to right; a two-column page
//   (lines standing wholly on either side of the middle) is read column by
//   column, a line across both ending the band of columns above it.
// - The body: the book's commonest size is the text's; each page's body
//   edges are its text lines' commonest left and their widest right.
// - Page furniture: the first and the last line of a page, when a wider
//   gap than the text's sets it apart, and it stands where such lines stand
//   on pages of its parity (a band), or, with no band, is a number alone or
//   repeats its letters on other pages: running heads, foot titles, page
//   numbers; dropped.
// - Footnotes: the lines below the body in a smaller size, from one that
//   opens with a raised mark; each note a paragraph opening with its mark,
//   written after the paragraph that goes on at the page's end, so that
//   no note cuts one.
// - Headings: a line in a larger size, or one set apart above and below
//   and centred; a line of its own between empty lines.
// - Paragraphs: a line starts one when indented from the body's edge, when
//   the line before was short (the first word would have fitted after it),
//   after a gap wider than the text's, and on a page's first line by the
//   same rules; a raised number after a word (a note's mark) is glued to it.
#ifndef VERNA_READERS_POSITIONED_TEXT_H_
#define VERNA_READERS_POSITIONED_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "text/book_record.h"
#include "text/working_texts.h"

// A word's box in points, y growing down from the page's top.
struct PlacedWord {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  // The font's size; 0 when the format gives none: the box's height
  // stands in.
  float size = 0;
  // Its UTF-8 in the page's text.
  uint32_t start = 0;
  uint32_t length = 0;
  bool space_after = false;  // the format says a blank follows it
};

struct PlacedPage {
  float width = 0;
  float height = 0;
  std::string text;
  std::vector<PlacedWord> words;
};

struct PlacedBook {
  std::vector<PlacedPage> pages;
  int64_t words = 0;
};

// Adds a word of `length` bytes of UTF-8 to the page: control bytes go, a
// run of blanks inside it is one and none stays at its ends, the Latin
// ligatures become their letters; an empty word is not added.
void AddPlacedWord(PlacedPage& page, PlacedWord box, const char* utf8, std::size_t length);

// One entry of the record, by the line of the laid text it is about.
struct LaidEntry {
  int64_t line = 0;
  LineRole role = LineRole::kFootnote;
  uint8_t mark_length = 0;
};

// The book in the layout step's form, still UTF-8.
struct LaidBook {
  std::string text;
  std::vector<LaidEntry> entries;
  int64_t furniture_lines = 0;  // running heads and page numbers dropped
  int64_t notes = 0;
  int64_t headings = 0;
};

void LayPlacedBook(const PlacedBook& book, LaidBook& laid);

// The laid book as the layout step leaves its text: cp866 in the source,
// trimmed, with the record beside it. False when memory is short.
bool LaidBookToTexts(const LaidBook& laid, WorkingTexts& texts);

#endif  // VERNA_READERS_POSITIONED_TEXT_H_

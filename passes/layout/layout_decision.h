// The layout of a book as a whole, decided by one read of it before the
// layout pass writes its first byte: whether every line carries a common
// left margin, whether the lines are paragraphs already, and whether a
// hard-wrapped book marks its paragraphs by nothing at all (no indent, no
// blank line but around its headings). A book laid out as the line rules expect is none of these,
// and the rules read it as they always have.
#ifndef VERNA_PASSES_LAYOUT_LAYOUT_DECISION_H_
#define VERNA_PASSES_LAYOUT_LAYOUT_DECISION_H_

#include <cstdint>

#include "passes/layout/verse.h"

struct BookLayout {
  // Blanks before every line that are the book's margin, not indentation
  // (0: no margin). Each line is read without them, and a line still
  // indented after that, by one blank or more, starts a paragraph.
  int margin = 0;
  // The lines are not hard-wrapped: every line break ends a paragraph.
  bool paragraph_a_line = false;
  // Hard-wrapped, with no indented line and no blank line between
  // paragraphs (blank lines, if any, set apart headings and parts, and stay
  // breaks): a line that ends a sentence and stops short of the wrap width
  // by more than the next line's first word ends its paragraph.
  bool flush = false;
  // The width a flush book's lines were wrapped at, in bytes.
  int wrap_width = 0;
  // A flush book of pages (a PDF file's text): the width of its full lines
  // in glyph units (kGlyphWidth), by which its lines are measured instead,
  // a proportional font's lines being alike in width, not in bytes. 0 for
  // any other book.
  int64_t glyph_width = 0;
  // Not hard-wrapped, and not a paragraph a line by the length of its
  // lines: verse, a play, a short text. Every line stays a line, a word
  // broken at a line end still goes on, and a blank line between stanzas
  // stays one empty line.
  bool lines_kept = false;
  // What each line's end is, whatever the layout joins: verse, a speaker's
  // name, a list, a heading between asterisks (verse.h).
  LineMarks marks;
};

// Reads the `length` bytes at `text` once: what the layout pass is to make
// of them. Lines end at line feeds; form feeds at a line's start are passed
// over as the start of a page. A text of fewer than 20 non-blank lines is
// too short to tell a layout by: it keeps its lines when it is not
// hard-wrapped, and else gets the line rules alone with the marks of its
// lines.
BookLayout DecideBookLayout(const uint8_t* text, int64_t length);

#endif  // VERNA_PASSES_LAYOUT_LAYOUT_DECISION_H_

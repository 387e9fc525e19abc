// Lines that keep their ends whatever the book's layout joins: verse,
// a play's speakers, lists, headings between asterisks, a table's rows, and
// every line of a book that is not hard-wrapped at all. Told from the shapes of the
// book's lines, gathered in the layout decision's one read of it.
#ifndef VERNA_PASSES_LAYOUT_VERSE_H_
#define VERNA_PASSES_LAYOUT_VERSE_H_

#include <cstddef>
#include <cstdint>

#include "containers/large_array.h"

// What a line's shape is, in bits.
enum LineShapeBit : uint8_t {
  kShapeBlank = 1,         // nothing but blanks
  kShapeOpens = 2,         // begins with a capital (after a dash, quote or bracket)
  kShapeLower = 4,         // begins with a small letter: a wrapped line goes on
  kShapeHyphen = 8,        // ends in a hyphen after a letter, or in the hyphen mark
  kShapeSpeaker = 16,      // a speaker's name: capitals, or letters set apart
  kShapeListItem = 32,     // begins with a note number or a list mark
  kShapeStarHeading = 64,  // a heading between asterisks
  kShapeRuleLine = 128,    // begins with "__" at the left edge
};

struct LineShape {
  uint16_t size = 0;    // bytes from the first non-blank to the last, at most 65535
  uint8_t indent = 0;   // leading blanks, at most 255
  uint8_t bits = 0;     // LineShapeBit
  // Its last sign before closing quotes and brackets ends a sentence.
  bool ends_sentence = false;
  uint8_t first_word = 0;  // bytes of its first word, at most 255
  // A table's row: the column (from the line's start) where the text after
  // its first run of three blanks or more begins, 0 for none, at most 255;
  // and whether the line is numbers alone, two or more.
  uint8_t cell_column = 0;
  bool numbers = false;
};

// Table cells are apart by at least this many blanks.
inline constexpr int kFewestCellBlanks = 3;

// The cells of the line from `start` (its first byte, blanks included) to
// `end` (after its last non-blank), whose first non-blank is at `first`;
// `blank_run` is the last blank of its first run of kFewestCellBlanks, or
// null when it has none.
void FindCells(const uint8_t* start, const uint8_t* first, const uint8_t* end,
               const uint8_t* blank_run, LineShape* shape);

// The shape of the line from `first` (its first non-blank byte) to `last`
// (its last non-blank byte), both within the line.
uint8_t ShapeBits(const uint8_t* first, const uint8_t* last);

// What the layout pass makes of a line's end, by the line's index (lines
// end at line feeds), in bits.
enum LineMarkBit : uint8_t {
  kMarkEnds = 1,          // the line ends its paragraph
  kMarkStanza = 2,        // a blank line between stanzas: one empty line stays
  kMarkStarHeading = 4,   // a heading between asterisks, not a footnote
  kMarkSpeaker = 8,       // a speaker's name, kept as a line
  kMarkListItem = 16,     // an item of a list, kept as a line
  kMarkVerse = 32,        // a line of verse, kept as a line
  kMarkTableRow = 64,     // a row of a table, kept as a line
};

// One mark a line, owned; no marks at all when memory was short, which
// leaves the book to its layout alone.
class LineMarks {
 public:
  LineMarks() = default;
  // A copy that finds memory short has no marks.
  LineMarks(const LineMarks& other) { *this = other; }
  LineMarks& operator=(const LineMarks& other);
  LineMarks(LineMarks&& other) noexcept = default;
  LineMarks& operator=(LineMarks&& other) noexcept = default;

  // Room for `count` marks, all clear; false when memory is short.
  bool Reset(std::size_t count);
  uint8_t At(std::size_t line) const { return line < count_ ? marks_[line] : 0; }
  void Set(std::size_t line, uint8_t bits) { marks_[line] |= bits; }
  std::size_t Count() const { return count_; }

 private:
  LargeArray<uint8_t> marks_;
  std::size_t count_ = 0;
};

// The book as the decision saw it, for the marks.
struct VerseReading {
  const LineShape* lines = nullptr;  // every line, blank ones too
  std::size_t count = 0;
  int margin = 0;           // the book's margin, read away
  int wrap_width = 0;       // the width its lines were wrapped at
  bool flush = false;       // hard-wrapped with no paragraph marks
  // Hard-wrapped, long enough to tell, its paragraphs marked by an indent
  // or a blank line: a line at the depth its paragraphs go on at goes on.
  bool paragraphs_marked = false;
  bool lines_kept = false;  // not hard-wrapped: every line stays a line
};

// Whether a book whose lines are `lines` is not hard-wrapped at all: its
// lines begin with capitals and hardly ever go on with a small letter.
bool LinesAreNotWrapped(const LineShape* lines, std::size_t count);

// The marks of every line.
void MarkLines(const VerseReading& book, LineMarks* marks);

#endif  // VERNA_PASSES_LAYOUT_VERSE_H_

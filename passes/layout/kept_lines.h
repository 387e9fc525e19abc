// The lines whose ends the layout pass kept by its marks (verse, a play's
// lines, lists): told to a reader of the cleaned book, which has them as
// lines like any paragraph and could only guess again which they were.
//
// Each is known by its signature, its first letters, which the steps after
// the layout leave as they are (they mend signs and spaces, not words), so
// that the cleaned lines can be matched with them in order.
#ifndef VERNA_PASSES_LAYOUT_KEPT_LINES_H_
#define VERNA_PASSES_LAYOUT_KEPT_LINES_H_

#include <cstddef>
#include <cstdint>

#include "containers/large_array.h"

// Longer than any line of verse: a paragraph of prose whose end a mark kept.
inline constexpr std::size_t kLongestKeptLine = 120;

struct KeptLines {
  LargeArray<uint32_t> signatures;  // in the order of the text, none 0
  std::size_t count = 0;
  // Memory ran short: the record is incomplete, and is not to be used.
  bool failed = false;
};

// The first four letters of the `length` bytes (cp866), signs, digits and
// blanks passed over; 0 when they hold no letter.
uint32_t LineSignature(const uint8_t* line, std::size_t length);

// A line the layout pass wrote at `text` up to `end` (its line feed), its
// end kept by a mark, from a source line of `source_length` bytes. A line
// longer than its source line (the lines of a paragraph joined: prose ended
// before a poem) or than a line of verse ever is, is not noted.
void NoteKeptLine(KeptLines* kept, const uint8_t* text, std::size_t end,
                  std::size_t source_length);

#endif  // VERNA_PASSES_LAYOUT_KEPT_LINES_H_

// A page's words as lines, in reading order: the first half of the
// positioned-text reader (readers/positioned_text.h), apart so that each
// half stays short.
#ifndef VERNA_READERS_PLACED_LINES_H_
#define VERNA_READERS_PLACED_LINES_H_

#include <string>
#include <vector>

#include "readers/positioned_text.h"

struct PlacedLine {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  float baseline = 0;  // the middle of its words' bottoms
  float size = 0;      // its largest word's size
  float first_word_width = 0;
  std::string text;  // UTF-8, its words joined by blanks
  // A raised mark (digits or asterisks in a smaller size) opens the line:
  // its bytes in `text`, a blank after them.
  uint8_t mark_length = 0;
  // The raised marks after its words: the notes of the page they call.
  uint8_t marks = 0;
  // On a two-column page: 1 for the left column, 2 for the right, 0 for a
  // line across both; 0 on a page of one column.
  uint8_t column = 0;
};

// The page's lines, top to bottom, a two-column page column by column.
std::vector<PlacedLine> PageLines(const PlacedPage& page);

// Whether the word's bytes are digits or asterisks only, as a note's mark.
bool IsMarkText(const char* text, std::size_t length);

#endif  // VERNA_READERS_PLACED_LINES_H_

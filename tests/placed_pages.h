// Small positioned pages for the tests of the page readers: rows of text
// set as a typesetter would set them, each word a box.
#ifndef VERNA_TESTS_PLACED_PAGES_H_
#define VERNA_TESTS_PLACED_PAGES_H_

#include <string>
#include <vector>

#include "readers/positioned_text.h"

struct Row {
  std::string text;
  float left = 30;        // the body's edge; an indented first line: 45
  bool full = true;       // justified out to the body's right edge
  float size = 10;
  bool raised_mark = false;  // the first word is a note's mark, raised and small
  float space_before = 0;    // extra room above, in lines
  bool centred = false;
  bool ink = false;          // boxes alone, no font size (a DjVu's)
};

inline constexpr float kPageWidth = 300;
inline constexpr float kBodyRight = 270;
inline constexpr float kBodyLeft = 30;

// Rows under one another from the page's top, a line pitch of 1.2 sizes.
PlacedPage MakePage(const std::vector<Row>& rows, float top = 50);

// A row at a given baseline (furniture at the page's top or foot).
void AddRow(PlacedPage& page, const Row& row, float baseline);

PlacedBook MakeBook(std::vector<PlacedPage> pages);

// The laid text of a book, UTF-8.
std::string LaidText(const PlacedBook& book);

#endif  // VERNA_TESTS_PLACED_PAGES_H_

// Page numbers found across the book by one read of its pages, then taken
// out by one copy of the text over itself.
#include "passes/pages.h"

#include <cstdint>

#include "charset/byte_kinds.h"
#include "charset/tables.h"
#include "passes/growing_arrays.h"

namespace {

// The most digits or Roman letters a page number has.
constexpr int kLongestPageNumber = 6;

bool IsRomanDigit(uint8_t b) {
  return b == 'I' || b == 'V' || b == 'X' || b == 'L' || b == 'C' || b == 'i' || b == 'v' ||
         b == 'x' || b == 'l' || b == 'c';
}

// Whether the line [start, end) is a page number alone: blanks, a dash, a
// number in Arabic or Roman figures, a dash, blanks; the dashes both or
// neither.
bool IsPageNumberLine(const uint8_t* text, int64_t start, int64_t end) {
  while (start < end && IsBlank(text[start])) ++start;
  while (end > start && IsBlank(text[end - 1])) --end;
  const bool dashed = end - start >= 3 && text[start] == '-' && text[end - 1] == '-';
  if (dashed) {
    ++start;
    --end;
    while (start < end && IsBlank(text[start])) ++start;
    while (end > start && IsBlank(text[end - 1])) --end;
  }
  const int64_t length = end - start;
  if (length < 1 || length > kLongestPageNumber) return false;
  bool arabic = true;
  bool roman = true;
  for (int64_t i = start; i < end; ++i) {
    arabic = arabic && IsDigit(text[i]);
    roman = roman && IsRomanDigit(text[i]);
  }
  return arabic || roman;
}

bool IsBlankLine(const uint8_t* text, int64_t start, int64_t end) {
  while (start < end && IsBlank(text[start])) ++start;
  return start == end;
}

// A line of a page: where it starts and where its line feed (or the page's
// end) stands.
struct Line {
  int64_t start = -1;
  int64_t end = -1;
};

// The first and the last line of the page [start, end) that are not blank.
void PageEdges(const uint8_t* text, int64_t start, int64_t end, Line* top, Line* foot) {
  *top = Line{};
  *foot = Line{};
  int64_t line = start;
  while (line < end) {
    int64_t stop = line;
    while (stop < end && text[stop] != '\n') ++stop;
    if (!IsBlankLine(text, line, stop)) {
      if (top->start < 0) *top = Line{line, stop};
      *foot = Line{line, stop};
    }
    line = stop + 1;
  }
}

struct PageNumbers {
  Line* lines = nullptr;  // two a page: its top and its foot, when numbers
  std::size_t capacity = 0;
  std::size_t pages = 0;
};

}  // namespace

int64_t DropPageNumbers(uint8_t* text, int64_t length) {
  bool paged = false;
  for (int64_t i = 0; i < length && !paged; ++i) paged = text[i] == '\f';
  if (!paged) return length;
  PageNumbers found;
  int64_t counts[2] = {0, 0};
  int64_t written_pages = 0;  // pages with a line not blank
  for (int64_t start = 0; start <= length;) {
    int64_t end = start;
    while (end < length && text[end] != '\f') ++end;
    if (!GrowArray(&found.lines, &found.capacity, 2 * found.pages + 2)) {
      FreeArray(found.lines);
      return length;
    }
    Line edges[2];
    PageEdges(text, start, end, &edges[0], &edges[1]);
    for (int place = 0; place < 2; ++place) {
      const bool number =
          edges[place].start >= 0 && IsPageNumberLine(text, edges[place].start, edges[place].end);
      found.lines[2 * found.pages + place] = number ? edges[place] : Line{};
      counts[place] += number;
    }
    // A page of one line is its top, not its foot too.
    if (edges[0].start == edges[1].start && found.lines[2 * found.pages].start >= 0) {
      found.lines[2 * found.pages + 1] = Line{};
      --counts[1];
    }
    written_pages += edges[0].start >= 0;
    ++found.pages;
    start = end + 1;
  }
  const bool dropped[2] = {2 * counts[0] >= written_pages && counts[0] >= 2,
                           2 * counts[1] >= written_pages && counts[1] >= 2};
  // One copy over itself: every byte moves back or stays.
  int64_t written = 0;
  int64_t read = 0;
  for (std::size_t i = 0; i < 2 * found.pages; ++i) {
    const Line line = found.lines[i];
    if (line.start < 0 || !dropped[i % 2] || line.start < read) continue;
    while (read < line.start) text[written++] = text[read++];
    // The line's own line feed goes with it; a form feed stays.
    read = line.end < length && text[line.end] == '\n' ? line.end + 1 : line.end;
  }
  while (read < length) text[written++] = text[read++];
  FreeArray(found.lines);
  if (written < length) text[written] = 0;
  return written;
}

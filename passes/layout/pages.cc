// Page numbers found across the book by one read of its pages, then taken
// out by one copy of the text over itself.
#include "passes/layout/pages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "charset/byte_kinds.h"
#include "charset/roman_numerals.h"
#include "charset/tables.h"
#include "containers/large_array.h"

namespace {

// The most digits or Roman letters a page number has.
constexpr int kLongestPageNumber = 6;

// Moves `*start` and `*end` in past the blanks at either edge of the text
// between them.
void TrimBlanks(const uint8_t* text, int64_t* start, int64_t* end) {
  while (*start < *end && IsBlank(text[*start])) ++*start;
  while (*end > *start && IsBlank(text[*end - 1])) --*end;
}

// Whether the line [start, end) is a page number alone: blanks, a dash, a
// number in Arabic or Roman figures, a dash, blanks; the dashes both or
// neither.
bool IsPageNumberLine(const uint8_t* text, int64_t start, int64_t end) {
  TrimBlanks(text, &start, &end);
  const bool dashed = end - start >= 3 && text[start] == '-' && text[end - 1] == '-';
  if (dashed) {
    ++start;
    --end;
    TrimBlanks(text, &start, &end);
  }
  const int64_t length = end - start;
  if (length < 1 || length > kLongestPageNumber) return false;
  bool arabic = true;
  for (int64_t i = start; i < end; ++i) arabic = arabic && IsDigit(text[i]);
  return arabic || IsRomanNumber(text + start, static_cast<std::size_t>(length),
                                 RomanCase::kCapitalsOrSmall);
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

// The line feed that ends the line from `line` (or the page's `end`).
int64_t LineStop(const uint8_t* text, int64_t line, int64_t end) {
  const void* feed = std::memchr(text + line, '\n', static_cast<std::size_t>(end - line));
  return feed != nullptr ? static_cast<const uint8_t*>(feed) - text : end;
}

// The first two and the last two lines of the page [start, end) that are
// not blank: top, second, foot, above the foot. The first two are looked
// for from the top and the last two from the foot, so that the lines
// between are never read.
void PageEdges(const uint8_t* text, int64_t start, int64_t end, Line edges[4]) {
  edges[0] = edges[1] = edges[2] = edges[3] = Line{};
  int64_t line = start;
  while (line < end && edges[1].start < 0) {
    const int64_t stop = LineStop(text, line, end);
    if (!IsBlankLine(text, line, stop)) edges[edges[0].start < 0 ? 0 : 1] = Line{line, stop};
    line = stop + 1;
  }
  if (edges[0].start < 0) return;
  // The last byte that is neither blank nor a line feed is on the last line.
  int64_t last = end - 1;
  for (int place = 2; place < 4 && last >= start; ++place) {
    while (last >= start && (IsBlank(text[last]) || text[last] == '\n')) --last;
    if (last < start) return;
    int64_t first = last;
    while (first > start && text[first - 1] != '\n') --first;
    edges[place] = Line{first, LineStop(text, last, end)};
    last = first - 1;
  }
}

// Repeated heads with numbers that show how the numbers follow the pages
// before a head seen once is believed.
constexpr int64_t kFewestNumberedHeads = 4;

// The longest running head weighed, in bytes.
constexpr int64_t kLongestHead = 120;

// A running head found at a page's top: the lines it takes and its text
// without the number, which must come back on other pages.
struct Head {
  Line lines[2];
  int64_t key_start = 0;
  int64_t key_end = 0;
  // The page's number as the head gives it in Arabic figures (-1 when it
  // gives none), and the page's place in the book from 0.
  int64_t number = -1;
  int64_t page = 0;
  // Found by its text alone, a number at its edge or none: it goes only
  // where its text comes back on more pages, over text that does not.
  bool loose = false;
  Line beside;  // the line below it at the top, above it at the foot
  // At the foot: the line over a page number there may be the page's
  // last line of text, so only its coming back makes it a head.
  bool at_foot = false;
};

// The Arabic number at either edge of the line, between dashes or not; -1
// when there is none.
int64_t NumberAtEdge(const uint8_t* text, Line line) {
  int64_t start = line.start;
  int64_t end = line.end;
  while (start < end && (IsBlank(text[start]) || text[start] == '-')) ++start;
  while (end > start && (IsBlank(text[end - 1]) || text[end - 1] == '-')) --end;
  int64_t digits = start;
  while (digits < end && IsDigit(text[digits])) ++digits;
  if (digits == start) {
    digits = end;
    while (digits > start && IsDigit(text[digits - 1])) --digits;
    start = digits;
  } else {
    end = digits;
  }
  if (start == end || end - start > kLongestPageNumber) return -1;
  int64_t number = 0;
  for (int64_t i = start; i < end; ++i) number = number * 10 + (text[i] - '0');
  return number;
}

// The text of a head line that carries its number at one edge, two blanks
// or more apart ("12   Title", "Title   12"): false when the line has none.
bool SplitNumberedHead(const uint8_t* text, Line line, int64_t* key_start, int64_t* key_end) {
  int64_t start = line.start;
  int64_t end = line.end;
  TrimBlanks(text, &start, &end);
  int64_t digits = start;
  while (digits < end && IsDigit(text[digits])) ++digits;
  if (digits > start && digits - start <= kLongestPageNumber && digits + 2 < end &&
      IsBlank(text[digits]) && IsBlank(text[digits + 1])) {
    *key_start = digits;
    *key_end = end;
  } else {
    digits = end;
    while (digits > start && IsDigit(text[digits - 1])) --digits;
    if (digits == end || end - digits > kLongestPageNumber || digits - 2 <= start ||
        !IsBlank(text[digits - 1]) || !IsBlank(text[digits - 2])) {
      return false;
    }
    *key_start = start;
    *key_end = digits;
  }
  TrimBlanks(text, key_start, key_end);
  return *key_end > *key_start;
}

// The running head at the top of a page whose first two lines not blank
// are `top` and `second`, or at its foot (`top` the last line, `second` the
// one above): a number with its text on one line, or a number and a text
// on two.
bool FindHead(const uint8_t* text, Line top, Line second, Head* head) {
  *head = Head{};
  if (top.start < 0) return false;
  const bool top_number = IsPageNumberLine(text, top.start, top.end);
  const bool second_number =
      second.start >= 0 && IsPageNumberLine(text, second.start, second.end);
  Line key;
  // A number at the head line's edge makes the head that line alone: a
  // line of Roman figures below it is the chapter's number, not the page's.
  if (!top_number && SplitNumberedHead(text, top, &head->key_start, &head->key_end)) {
    head->lines[0] = top;
    head->number = NumberAtEdge(text, top);
    return head->key_end - head->key_start <= kLongestHead;
  }
  if (top_number && second.start >= 0 && !second_number) {
    key = second;
    head->lines[0] = top;
    head->lines[1] = second;
  } else if (!top_number && second_number) {
    key = top;
    head->lines[0] = top;
    head->lines[1] = second;
  } else {
    return false;
  }
  head->number = NumberAtEdge(text, top_number ? top : second);
  head->key_start = key.start;
  head->key_end = key.end;
  TrimBlanks(text, &head->key_start, &head->key_end);
  return head->key_end > head->key_start && head->key_end - head->key_start <= kLongestHead;
}

// A head found by its text alone comes back on at least this many pages.
constexpr std::size_t kFewestLooseHeadPages = 3;

// The line at a page's top or foot as a head told by its text alone: the
// text without a number at its edge (one blank apart or more), with a
// letter, not ending a sentence, as a title or an author's name does not.
bool FindLooseHead(const uint8_t* text, Line line, Line beside, Head* head) {
  *head = Head{};
  head->beside = beside;
  if (line.start < 0) return false;
  int64_t start = line.start;
  int64_t end = line.end;
  TrimBlanks(text, &start, &end);
  // Most lines at a page's edge are text: the cheap tests first.
  if (end - start > kLongestHead + kLongestPageNumber + 1 || end == start) return false;
  const uint8_t last = text[end - 1];
  if (last == '.' || last == '!' || last == '?' || last == '-' || last == kHyphenMark) return false;
  bool letter = false;
  for (int64_t i = start; i < end && !letter; ++i) letter = IsLetter(text[i]);
  if (!letter || IsPageNumberLine(text, line.start, line.end)) return false;
  int64_t digits = start;
  while (digits < end && IsDigit(text[digits])) ++digits;
  if (digits > start && digits - start <= kLongestPageNumber && digits < end &&
      IsBlank(text[digits])) {
    head->number = NumberAtEdge(text, line);
    start = digits;
  } else {
    digits = end;
    while (digits > start && IsDigit(text[digits - 1])) --digits;
    if (digits < end && end - digits <= kLongestPageNumber && digits > start &&
        IsBlank(text[digits - 1])) {
      head->number = NumberAtEdge(text, line);
      end = digits;
    }
  }
  TrimBlanks(text, &start, &end);
  if (end - start > kLongestHead || end == start) return false;
  const uint8_t key_last = text[end - 1];
  if (key_last == '.' || key_last == '!' || key_last == '?') return false;
  head->lines[0] = line;
  head->key_start = start;
  head->key_end = end;
  head->loose = true;
  return true;
}

// A page number glued to the first piece of a word broken at the page's
// foot, the rest of it in small letters on the next page ("проез20" and
// "жающие"): the number becomes the hyphen it stood for, and blanks.
void UnglueFootNumber(uint8_t* text, int64_t length, Line foot, int64_t page_end) {
  int64_t end = foot.end;
  while (end > foot.start && IsBlank(text[end - 1])) --end;
  int64_t digits = end;
  while (digits > foot.start && IsDigit(text[digits - 1])) --digits;
  if (digits == end || end - digits > kLongestPageNumber || digits == foot.start ||
      !IsLetter(text[digits - 1])) {
    return;
  }
  int64_t next = page_end + 1;
  while (next < length && (IsBlank(text[next]) || text[next] == '\n')) ++next;
  if (page_end >= length || next >= length || !IsLower(text[next])) return;
  text[digits] = '-';
  for (int64_t i = digits + 1; i < end; ++i) text[i] = ' ';
}

// The order of two heads' texts, a run of blanks as one blank (a head
// centred on the line has its words apart by more blanks on some pages).
int CompareKeys(const uint8_t* text, const Head& a, const Head& b) {
  // Most heads compared are one head's text on two pages, byte for byte.
  if (a.key_end - a.key_start == b.key_end - b.key_start &&
      std::memcmp(text + a.key_start, text + b.key_start,
                  static_cast<std::size_t>(a.key_end - a.key_start)) == 0) {
    return 0;
  }
  int64_t i = a.key_start;
  int64_t j = b.key_start;
  while (i < a.key_end && j < b.key_end) {
    const uint8_t x = IsBlank(text[i]) ? ' ' : text[i];
    const uint8_t y = IsBlank(text[j]) ? ' ' : text[j];
    if (x != y) return x < y ? -1 : 1;
    if (x == ' ') {
      while (i < a.key_end && IsBlank(text[i])) ++i;
      while (j < b.key_end && IsBlank(text[j])) ++j;
    } else {
      ++i;
      ++j;
    }
  }
  return i < a.key_end ? 1 : (j < b.key_end ? -1 : 0);
}

// What one read of the pages found, each array grown as pages come.
struct PagesFound {
  LargeArray<Line> numbers;  // two a page: its top and its foot, when numbers
  std::size_t pages = 0;
  LargeArray<Head> heads;
  std::size_t head_count = 0;
  LargeArray<Line> dropped;  // the lines that go
  std::size_t dropped_count = 0;
};

bool NoteDropped(PagesFound& found, Line line) {
  if (line.start < 0) return true;
  if (!found.dropped.Reserve(found.dropped_count + 1)) return false;
  found.dropped[found.dropped_count++] = line;
  return true;
}

bool NoteHead(PagesFound& found, const Head& head) {
  return NoteDropped(found, head.lines[0]) && NoteDropped(found, head.lines[1]);
}

// Where the group of heads of one key that starts at `first` ends, in heads
// sorted by their keys.
std::size_t GroupEnd(const uint8_t* text, const Head* heads, std::size_t count, std::size_t first) {
  std::size_t end = first + 1;
  while (end < count && CompareKeys(text, heads[first], heads[end]) == 0) ++end;
  return end;
}

// Whether the lines `a` and `b` hold the same text, blanks at their edges
// aside.
bool SameText(const uint8_t* text, Line a, Line b) {
  TrimBlanks(text, &a.start, &a.end);
  TrimBlanks(text, &b.start, &b.end);
  return a.end - a.start == b.end - b.start &&
         std::memcmp(text + a.start, text + b.start, static_cast<std::size_t>(a.end - a.start)) == 0;
}

// Whether the heads of one text, sorted by their pages, that were found
// as `loose` ones or not are running heads: those with a number as a
// head's (FindHead) on two pages or more, those found by their text alone
// on kFewestLooseHeadPages or more with text beside them, not the same on
// all (pages that repeat more than a line are no heads). A chapter's heading
// on its first page, the text of the heads after it, is neither.
bool IsRunningHead(const uint8_t* text, const Head* heads, std::size_t first, std::size_t end,
                   bool loose) {
  std::size_t pages = 0;
  int64_t last_page = -1;
  const Head* one = nullptr;
  bool varied = false;
  for (std::size_t k = first; k < end; ++k) {
    // A line alone on its page heads no text.
    if (heads[k].loose != loose || (loose && heads[k].beside.start < 0)) continue;
    pages += heads[k].page != last_page;
    last_page = heads[k].page;
    if (one == nullptr) one = &heads[k];
    varied = varied || !SameText(text, heads[k].beside, one->beside);
  }
  return loose ? pages >= kFewestLooseHeadPages && varied : pages >= 2;
}

// Every head whose text stands at the top or the foot of two pages or more
// goes (of three when told by its text alone), and so does a head seen
// once (a chapter's title on its one page after the chapter's first) whose
// number follows the pages as the repeated heads' numbers do.
bool NoteRepeatedHeads(const uint8_t* text, PagesFound& found) {
  Head* heads = found.heads.Data();
  std::sort(heads, heads + found.head_count, [text](const Head& a, const Head& b) {
    const int order = CompareKeys(text, a, b);
    return order != 0 ? order < 0 : a.page < b.page;
  });
  int64_t offset = 0;        // a repeated head's number less its page's place
  int64_t numbered = 0;      // repeated heads with a number
  int64_t offset_seen = 0;   // of which with `offset`
  for (std::size_t i = 0; i < found.head_count;) {
    const std::size_t j = GroupEnd(text, heads, found.head_count, i);
    const bool running[2] = {IsRunningHead(text, heads, i, j, false),
                             IsRunningHead(text, heads, i, j, true)};
    for (std::size_t k = i; k < j; ++k) {
      if (!running[heads[k].loose]) continue;
      if (!NoteHead(found, heads[k])) return false;
      if (heads[k].number < 0 || heads[k].loose) continue;
      if (numbered++ == 0) offset = heads[k].number - heads[k].page;
      offset_seen += heads[k].number - heads[k].page == offset;
    }
    i = j;
  }
  // A head seen once goes where its number keeps the step the repeated
  // heads' numbers keep with their pages: a second walk, as the step is
  // known only after the first.
  if (numbered < kFewestNumberedHeads || 2 * offset_seen < numbered) return true;
  for (std::size_t i = 0; i < found.head_count;) {
    const std::size_t j = GroupEnd(text, heads, found.head_count, i);
    if (j - i == 1 && !heads[i].loose && !heads[i].at_foot && heads[i].number >= 0 &&
        heads[i].number - heads[i].page == offset && !NoteHead(found, heads[i])) {
      return false;
    }
    i = j;
  }
  return true;
}

// Moves the bytes from `*read` up to `stop` back to `*written`, a run
// between form feeds at a time. Before a form feed the page's blank lines
// at its foot go, where the page's furniture stood: they part no
// paragraphs, and the layout would count them as breaks.
void CopyBack(uint8_t* text, int64_t* written, int64_t* read, int64_t stop) {
  while (*read < stop) {
    const auto* feed = static_cast<const uint8_t*>(std::memchr(text + *read, '\f', stop - *read));
    const int64_t run_end = feed != nullptr ? feed - text : stop;
    std::memmove(text + *written, text + *read, static_cast<std::size_t>(run_end - *read));
    *written += run_end - *read;
    *read = run_end;
    if (feed == nullptr) return;
    int64_t end = *written;
    while (end > 0 && (IsBlank(text[end - 1]) || text[end - 1] == '\n')) --end;
    if (std::memchr(text + end, '\n', static_cast<std::size_t>(*written - end)) != nullptr) {
      // The last line's own line feed stays.
      text[end] = '\n';
      *written = end > 0 ? end + 1 : 0;
    }
    text[(*written)++] = '\f';
    ++*read;
  }
}

// The line above `line` on the page from `page_start` that is not blank,
// or none.
Line LineAbove(const uint8_t* text, int64_t page_start, Line line) {
  int64_t last = line.start - 1;
  while (last >= page_start && (IsBlank(text[last]) || text[last] == '\n')) --last;
  if (last < page_start) return Line{};
  int64_t first = last;
  while (first > page_start && text[first - 1] != '\n') --first;
  return Line{first, LineStop(text, last, line.start)};
}

// The heads a page from `page_start` may have: at its top, and at its
// foot. A line both may take counts for its page once. At the foot the
// line over the page's number may be its last line of text, and a
// footnote may stand there: a head there is told as one by its text alone
// is, and is none that begins with "*".
void NoteHeadsOfPage(const uint8_t* text, int64_t page_start, const Line edges[4], int64_t page,
                     PagesFound& found) {
  const auto add = [&](Line edge, Line paired, Line beside, bool at_foot) {
    Head& head = found.heads[found.head_count];
    if (!FindHead(text, edge, paired, &head) && !FindLooseHead(text, edge, beside, &head)) return;
    if (at_foot && text[head.key_start] == '*') return;
    head.page = page;
    head.at_foot = at_foot;
    head.loose = head.loose || at_foot;
    head.beside = beside;
    ++found.head_count;
  };
  add(edges[0], edges[1], edges[1], false);
  if (edges[2].start < 0 || edges[2].start == edges[0].start) return;
  // At the foot a number stands below its head's text, not above it.
  const bool foot_number = IsPageNumberLine(text, edges[2].start, edges[2].end);
  add(edges[2], foot_number ? edges[3] : Line{},
      foot_number && edges[3].start >= 0 ? LineAbove(text, page_start, edges[3]) : edges[3], true);
}

}  // namespace

int64_t DropPageNumbers(uint8_t* text, int64_t length) {
  if (length <= 0 || std::memchr(text, '\f', static_cast<std::size_t>(length)) == nullptr) {
    return length;
  }
  PagesFound found;
  int64_t counts[2] = {0, 0};
  int64_t written_pages = 0;  // pages with a line not blank
  for (int64_t start = 0; start <= length;) {
    const void* feed = start < length ? std::memchr(text + start, '\f', length - start) : nullptr;
    const int64_t end = feed != nullptr ? static_cast<const uint8_t*>(feed) - text : length;
    if (!found.numbers.Reserve(2 * found.pages + 2) || !found.heads.Reserve(found.head_count + 2)) {
      return length;
    }
    Line edges[4];
    PageEdges(text, start, end, edges);
    // A page of one line is its top, not its foot too.
    const Line places[2] = {edges[0], edges[2].start == edges[0].start ? Line{} : edges[2]};
    for (int place = 0; place < 2; ++place) {
      const bool number =
          places[place].start >= 0 && IsPageNumberLine(text, places[place].start, places[place].end);
      found.numbers[2 * found.pages + place] = number ? places[place] : Line{};
      counts[place] += number;
    }
    if (places[1].start >= 0 && !IsPageNumberLine(text, places[1].start, places[1].end)) {
      UnglueFootNumber(text, length, places[1], end);
    }
    NoteHeadsOfPage(text, start, edges, static_cast<int64_t>(found.pages), found);
    written_pages += edges[0].start >= 0;
    ++found.pages;
    start = end + 1;
  }
  const bool dropped[2] = {2 * counts[0] >= written_pages && counts[0] >= 2,
                           2 * counts[1] >= written_pages && counts[1] >= 2};
  bool noted = NoteRepeatedHeads(text, found);
  for (std::size_t i = 0; noted && i < 2 * found.pages; ++i) {
    if (dropped[i % 2]) noted = NoteDropped(found, found.numbers[i]);
  }
  if (!noted) return length;
  std::sort(found.dropped.Data(), found.dropped.Data() + found.dropped_count,
            [](const Line& a, const Line& b) { return a.start < b.start; });
  // One copy over itself: every byte moves back or stays.
  int64_t written = 0;
  int64_t read = 0;
  for (std::size_t i = 0; i < found.dropped_count; ++i) {
    const Line line = found.dropped[i];
    if (line.start < read) continue;
    CopyBack(text, &written, &read, line.start);
    // The line's own line feed goes with it; a form feed stays.
    read = line.end < length && text[line.end] == '\n' ? line.end + 1 : line.end;
    // So do the blank lines after it: below a head they part nothing.
    for (int64_t next = read; next < length; ++next) {
      if (text[next] == '\n') {
        read = next + 1;
      } else if (!IsBlank(text[next])) {
        break;
      }
    }
  }
  CopyBack(text, &written, &read, length);
  if (written < length) text[written] = 0;
  return written;
}

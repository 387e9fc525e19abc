#include "readers/placed_lines.h"

#include <algorithm>
#include <cstring>

namespace {

// A blank stands between two words whose gap is wider than this share of
// the line's size, whatever the format says: a text layer that splits a
// word at a kern leaves a narrower gap than the narrowest blank.
constexpr float kBlankGap = 0.12f;
// Two words are on one line when their boxes overlap by this share of the
// lower one's height.
constexpr float kSameLineOverlap = 0.4f;
// A raised mark: smaller than its line by this share, its foot above the
// line's by this share of the line's size.
constexpr float kMarkSize = 0.8f;
constexpr float kMarkRaise = 0.15f;
// A gap this many sizes wide across the page's middle splits a line in two:
// the columns of a two-column page.
constexpr float kColumnGap = 2.5f;

float SizeOf(const PlacedWord& w) { return w.size > 0 ? w.size : w.bottom - w.top; }

// The share of the lower box's height by which two boxes overlap in height.
float OverlapShare(const PlacedWord& a, const PlacedWord& b) {
  const float height = std::min(a.bottom - a.top, b.bottom - b.top);
  const float overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return height > 0 ? overlap / height : 0;
}

// How many of the last lines a word may still join: a raised mark comes
// before its line's words, by the middle of its height.
constexpr std::size_t kOpenLines = 4;

float Height(const PlacedWord& w) { return w.bottom - w.top; }

// A mark raised so high that it overlaps its line too little (a DjVu's
// layer may give it a line of its own) joins the line just under it.
void JoinLoneMarks(const PlacedPage& page, std::vector<std::vector<const PlacedWord*>>& groups) {
  for (std::size_t g = 0; g + 1 < groups.size(); ++g) {
    if (groups[g].size() != 1) continue;
    const PlacedWord& mark = *groups[g][0];
    if (!IsMarkText(page.text.data() + mark.start, mark.length)) continue;
    std::vector<const PlacedWord*>& below = groups[g + 1];
    float top = below.front()->top;
    float left = below.front()->left;
    float tallest = 0;
    for (const PlacedWord* w : below) {
      top = std::min(top, w->top);
      left = std::min(left, w->left);
      tallest = std::max(tallest, Height(*w));
    }
    // A number in a size of its own (a heading "1" over its text) stays.
    const float height = mark.bottom - mark.top;
    if (height > kMarkSize * tallest || top < mark.top || top - mark.bottom > height ||
        mark.left < left - 4 * height) {
      continue;
    }
    below.push_back(&mark);
    groups[g].clear();
  }
  groups.erase(std::remove_if(groups.begin(), groups.end(),
                              [](const std::vector<const PlacedWord*>& group) { return group.empty(); }),
               groups.end());
}

// The words top to bottom by their middles, a group a line: a word joins
// the open line whose largest word it overlaps enough, else begins one.
// The format's order is not trusted: a text layer may give a note's mark
// after the page's last word.
std::vector<std::vector<const PlacedWord*>> GroupWords(const PlacedPage& page) {
  std::vector<const PlacedWord*> words;
  words.reserve(page.words.size());
  for (const PlacedWord& w : page.words) words.push_back(&w);
  std::stable_sort(words.begin(), words.end(), [](const PlacedWord* a, const PlacedWord* b) {
    return a->top + a->bottom < b->top + b->bottom;
  });
  std::vector<std::vector<const PlacedWord*>> groups;
  std::vector<const PlacedWord*> largest;  // of each group
  for (const PlacedWord* w : words) {
    std::size_t joined = groups.size();
    const std::size_t first = groups.size() > kOpenLines ? groups.size() - kOpenLines : 0;
    for (std::size_t g = groups.size(); g-- > first;) {
      if (OverlapShare(*largest[g], *w) >= kSameLineOverlap) {
        joined = g;
        break;
      }
    }
    if (joined == groups.size()) {
      groups.emplace_back();
      largest.push_back(w);
    }
    groups[joined].push_back(w);
    if (w->bottom - w->top > largest[joined]->bottom - largest[joined]->top) largest[joined] = w;
  }
  JoinLoneMarks(page, groups);
  return groups;
}

// How a line's words are measured: by their fonts' sizes, or, in a text
// layer of ink boxes alone (a DjVu's), by the height of its small letters,
// the middle height of its words made of them alone; a font's size is
// taken as kEmPerSmallLetter of those. A line with no such word is of no
// size found (0), and takes its neighbour's.
constexpr float kEmPerSmallLetter = 2.3f;
// An ink box's raised mark: at most this many small letters high, its foot
// this share of one above the line's.
constexpr float kInkMarkHeight = 1.3f;
constexpr float kInkMarkRaise = 0.3f;

struct LineMeasure {
  bool sized = false;   // the words carry their fonts' sizes
  float size = 0;       // the line's size (its largest word's), or its em
  float small = 0;      // ink boxes: its small letters' height
  float baseline = 0;
};

float Median(std::vector<float> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// What of a letter's height stands out of the small letters': a capital,
// a digit, б й ф ё, a question mark or a bracket rise above them, д р у ф
// ц щ, a comma and a bracket go below.
struct LetterShape {
  bool letter = false;
  bool rises = false;
  bool falls = false;
};

LetterShape ShapeOf(const uint8_t* b, uint32_t& i, uint32_t length) {
  LetterShape shape;
  const uint8_t c = b[i];
  if (c < 0x80) {
    ++i;
    const bool lower = c >= 'a' && c <= 'z';
    shape.letter = lower || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    shape.rises = shape.letter && !lower;
    shape.rises = shape.rises || (lower && std::strchr("bdfhklt", c) != nullptr) ||
                  std::strchr("?!()[]/\"'", c) != nullptr;
    shape.falls = (lower && std::strchr("gjpqy", c) != nullptr) ||
                  std::strchr(",;()[]", c) != nullptr;
    return shape;
  }
  if (i + 1 >= length || (c != 0xD0 && c != 0xD1)) {
    ++i;
    return shape;
  }
  const uint8_t n = b[i + 1];
  i += 2;
  const int letter = c == 0xD0 ? n - 0x80 : n - 0x80 + 64;  // А = 16, а = 48, р = 64
  shape.letter = true;
  // Capitals and Ё, б, й, ф, ё.
  shape.rises = (letter >= 0 && letter < 48) || letter == 49 || letter == 57 || letter == 68 ||
                letter == 81;
  shape.falls = letter == 52 || letter == 64 || letter == 67 || letter == 68 || letter == 70 ||
                letter == 73;
  return shape;
}

// The height of the word's small letters, from its box and the shapes of
// its letters; 0 for a word of no letter.
float SmallLetterHeight(const PlacedPage& page, const PlacedWord& w, bool* goes_below) {
  const auto* b = reinterpret_cast<const uint8_t*>(page.text.data() + w.start);
  bool letter = false;
  bool rises = false;
  bool falls = false;
  for (uint32_t i = 0; i < w.length;) {
    const LetterShape shape = ShapeOf(b, i, w.length);
    letter = letter || shape.letter;
    rises = rises || shape.rises;
    falls = falls || shape.falls;
  }
  *goes_below = falls;
  if (!letter) return 0;
  // A book face's capital stands 1.6 small letters high, a descender takes
  // 0.45 more.
  const float shares = 1.0f + (rises ? 0.6f : 0) + (falls ? 0.45f : 0);
  return Height(w) / shares;
}

LineMeasure Measure(const PlacedPage& page, const std::vector<const PlacedWord*>& words) {
  LineMeasure m;
  for (const PlacedWord* w : words) {
    m.sized = m.sized || w->size > 0;
    m.size = std::max(m.size, SizeOf(*w));
  }
  std::vector<float> bottoms;
  if (m.sized) {
    for (const PlacedWord* w : words) {
      if (SizeOf(*w) >= kMarkSize * m.size) bottoms.push_back(w->bottom);
    }
  } else {
    std::vector<float> heights;
    for (const PlacedWord* w : words) {
      bool goes_below = false;
      const float small = SmallLetterHeight(page, *w, &goes_below);
      if (small <= 0) continue;
      heights.push_back(small);
      // A descender's foot is below the line's by its share of the height.
      bottoms.push_back(goes_below ? w->bottom - 0.45f * small : w->bottom);
    }
    m.small = heights.empty() ? 0 : Median(std::move(heights));
    m.size = kEmPerSmallLetter * m.small;
  }
  if (bottoms.empty()) {
    for (const PlacedWord* w : words) bottoms.push_back(w->bottom);
  }
  m.baseline = Median(std::move(bottoms));
  return m;
}

bool IsRaisedMark(const PlacedPage& page, const PlacedWord& w, const LineMeasure& m) {
  const bool raised = m.sized ? SizeOf(w) < kMarkSize * m.size &&
                                    w.bottom < m.baseline - kMarkRaise * m.size
                              : m.small > 0 && Height(w) < kInkMarkHeight * m.small &&
                                    w.bottom < m.baseline - kInkMarkRaise * m.small;
  return raised && IsMarkText(page.text.data() + w.start, w.length);
}

// A mark a text layer glued to its word ("тягла2,"): digits after a
// letter, before the word's closing signs.
bool EndsInGluedMark(const char* text, std::size_t length) {
  while (length > 0 && std::strchr(".,;:!?)", text[length - 1]) != nullptr) --length;
  std::size_t digits = 0;
  while (digits < length && digits < 4 && text[length - 1 - digits] >= '0' &&
         text[length - 1 - digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || digits > 3 || digits == length) return false;
  const auto before = static_cast<uint8_t>(text[length - 1 - digits]);
  return before >= 0x80 || ((before | 0x20) >= 'a' && (before | 0x20) <= 'z');
}

bool AllDots(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] != '.') return false;
  }
  return length > 0;
}

// Whether a blank stands before the word: the format says so or the gap is
// wide enough, but never before a raised mark, nor between the dots of an
// ellipsis a text layer gave a box each.
bool BlankBefore(const PlacedPage& page, const PlacedWord& before, const PlacedWord& w,
                 bool mark, bool after_mark, float size) {
  if (mark) return false;
  if (AllDots(page.text.data() + w.start, w.length) && before.length > 0 &&
      page.text[before.start + before.length - 1] == '.') {
    return false;
  }
  // A mark in a smaller font is said to have a blank after it, as any
  // change of font: its gap alone tells ("слово1, и").
  const bool gap = w.left - before.right > kBlankGap * size;
  return gap || (before.space_after && !after_mark);
}

PlacedLine MakeLine(const PlacedPage& page, std::vector<const PlacedWord*> words) {
  PlacedLine line;
  const LineMeasure m = Measure(page, words);
  line.size = m.size;
  line.baseline = m.baseline;
  line.left = words.front()->left;
  line.top = words.front()->top;
  line.first_word_width = words.front()->right - words.front()->left;
  // The gaps of a line of no size found are measured by its tallest box.
  float em = line.size;
  for (const PlacedWord* w : words) em = std::max(em, line.size > 0 ? 0 : Height(*w));
  bool after_mark = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const PlacedWord& w = *words[i];
    const bool mark = IsRaisedMark(page, w, m);
    if (i == 0 && mark) {
      line.mark_length = static_cast<uint8_t>(std::min<uint32_t>(w.length, 255));
    } else if (i == 1 && line.mark_length > 0) {
      line.text += ' ';
    } else if (i > 0 && BlankBefore(page, *words[i - 1], w, mark, after_mark, em)) {
      line.text += ' ';
    }
    const bool glued = !m.sized && EndsInGluedMark(page.text.data() + w.start, w.length);
    if (((mark && i > 0) || glued) && line.marks < 255) ++line.marks;
    after_mark = mark;
    line.text.append(page.text, w.start, w.length);
    line.right = std::max(line.right, w.right);
    line.top = std::min(line.top, w.top);
    line.bottom = std::max(line.bottom, w.bottom);
  }
  return line;
}

// The group's words left to right, split where a wide gap crosses the
// page's middle.
void AddLines(const PlacedPage& page, std::vector<const PlacedWord*> words,
              std::vector<PlacedLine>& lines) {
  std::stable_sort(words.begin(), words.end(),
                   [](const PlacedWord* a, const PlacedWord* b) { return a->left < b->left; });
  const float size = Measure(page, words).size;
  const float middle = page.width / 2;
  std::size_t from = 0;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const bool wide = words[i]->left - words[i - 1]->right > kColumnGap * size;
    if (wide && words[i - 1]->right < middle && words[i]->left > middle) {
      lines.push_back(MakeLine(page, {words.begin() + from, words.begin() + i}));
      from = i;
    }
  }
  lines.push_back(MakeLine(page, {words.begin() + from, words.end()}));
}

// Two columns: most lines stand wholly on one side of the middle, and each
// side has a few.
bool TwoColumns(const std::vector<PlacedLine>& lines, float middle) {
  std::size_t left = 0;
  std::size_t right = 0;
  for (const PlacedLine& line : lines) {
    left += line.right < middle;
    right += line.left > middle;
  }
  return left >= 3 && right >= 3 && 10 * (left + right) >= 6 * lines.size();
}

// Column by column: the left column's lines, then the right's, in each band
// between lines that cross the middle.
std::vector<PlacedLine> ByColumns(std::vector<PlacedLine>& lines, float middle) {
  std::vector<PlacedLine> ordered;
  std::vector<PlacedLine> right;
  for (PlacedLine& line : lines) {
    if (line.right < middle) {
      line.column = 1;
      ordered.push_back(std::move(line));
    } else if (line.left > middle) {
      line.column = 2;
      right.push_back(std::move(line));
    } else {
      for (PlacedLine& r : right) ordered.push_back(std::move(r));
      right.clear();
      ordered.push_back(std::move(line));
    }
  }
  for (PlacedLine& r : right) ordered.push_back(std::move(r));
  return ordered;
}

}  // namespace

bool IsMarkText(const char* text, std::size_t length) {
  if (length == 0 || length > 4) return false;
  const bool stars = text[0] == '*';
  for (std::size_t i = 0; i < length; ++i) {
    if (stars ? text[i] != '*' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return stars || length <= 3;
}

std::vector<PlacedLine> PageLines(const PlacedPage& page) {
  std::vector<PlacedLine> lines;
  for (auto& group : GroupWords(page)) AddLines(page, std::move(group), lines);
  std::stable_sort(lines.begin(), lines.end(), [](const PlacedLine& a, const PlacedLine& b) {
    return a.baseline < b.baseline;
  });
  // A line of no size found takes the one's above it, or below it.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].size == 0) lines[i].size = lines[i - 1].size;
  }
  for (std::size_t i = lines.size(); i-- > 1;) {
    if (lines[i - 1].size == 0) lines[i - 1].size = lines[i].size;
  }
  const float middle = page.width / 2;
  if (TwoColumns(lines, middle)) return ByColumns(lines, middle);
  return lines;
}

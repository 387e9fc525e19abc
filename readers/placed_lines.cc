#include "readers/placed_lines.h"

#include <algorithm>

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
  return groups;
}

float LineSize(const std::vector<const PlacedWord*>& words) {
  float size = 0;
  for (const PlacedWord* w : words) size = std::max(size, SizeOf(*w));
  return size;
}

float Baseline(const std::vector<const PlacedWord*>& words, float size) {
  std::vector<float> bottoms;
  for (const PlacedWord* w : words) {
    if (SizeOf(*w) >= kMarkSize * size) bottoms.push_back(w->bottom);
  }
  if (bottoms.empty()) return words.front()->bottom;
  std::nth_element(bottoms.begin(), bottoms.begin() + bottoms.size() / 2, bottoms.end());
  return bottoms[bottoms.size() / 2];
}

bool IsRaisedMark(const PlacedPage& page, const PlacedWord& w, float size, float baseline) {
  return SizeOf(w) < kMarkSize * size && w.bottom < baseline - kMarkRaise * size &&
         IsMarkText(page.text.data() + w.start, w.length);
}

PlacedLine MakeLine(const PlacedPage& page, std::vector<const PlacedWord*> words) {
  PlacedLine line;
  line.size = LineSize(words);
  line.baseline = Baseline(words, line.size);
  line.left = words.front()->left;
  line.top = words.front()->top;
  line.first_word_width = words.front()->right - words.front()->left;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const PlacedWord& w = *words[i];
    const bool mark = IsRaisedMark(page, w, line.size, line.baseline);
    if (i > 0) {
      const PlacedWord& before = *words[i - 1];
      const bool gap = w.left - before.right > kBlankGap * line.size;
      const bool after_mark = i == 1 && line.mark_length > 0;
      if (after_mark || (!mark && (before.space_after || gap))) line.text += ' ';
    } else if (mark) {
      line.mark_length = static_cast<uint8_t>(std::min<uint32_t>(w.length, 255));
    }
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
  const float size = LineSize(words);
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
  const float middle = page.width / 2;
  if (TwoColumns(lines, middle)) return ByColumns(lines, middle);
  return lines;
}

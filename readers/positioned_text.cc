#include "readers/positioned_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "passes/input/unicode_text.h"
#include "readers/placed_lines.h"
#include "text/cleaned_text.h"

namespace {

// Sizes against the body's: a footnote's is smaller, a heading's larger.
constexpr float kNoteSize = 0.88f;
constexpr float kNoteLineSize = 0.95f;  // the lines after a note's first
constexpr float kHeadingSize = 1.12f;
constexpr float kBodySizeSlack = 0.06f;
// Gaps in line pitches: furniture stands apart by more than kApart, a
// paragraph or a heading by more than kParagraphGap.
constexpr float kApart = 1.4f;
constexpr float kParagraphGap = 1.5f;
// A line of the band of furniture is this share of a pitch from its mode.
constexpr float kBandSlack = 0.6f;
// An indent is deeper than this share of the size.
constexpr float kIndent = 0.35f;
// A blank, in sizes, for the rule of a short line.
constexpr float kBlank = 0.25f;
// A centred heading: its middle this many sizes from the body's, its ends
// this many in from the body's edges.
constexpr float kCentred = 1.0f;
constexpr float kCentredInset = 1.5f;
// Letters that repeat on this many pages' edge lines make furniture.
constexpr int kRepeats = 3;

enum class Kind : uint8_t { kBody, kFurniture, kNote, kHeading };

struct Edges {
  float left = 0;
  float right = 0;
};

struct Page {
  std::vector<PlacedLine> lines;
  std::vector<Kind> kinds;
  Edges edges[3];  // by the lines' column
  std::vector<std::string> notes;
  std::vector<uint8_t> note_marks;
};

struct Geometry {
  float size = 10;
  float pitch = 12;
  // A line short of the right edge ends its paragraph: so in a justified
  // book, or in one whose paragraphs have no indent; a ragged book with
  // indents breaks its lines short anywhere.
  bool short_lines_end = true;
};

int Bin(float value, float per_point) { return static_cast<int>(std::lround(value * per_point)); }

template <typename Map>
int ModeOf(const Map& counts) {
  int best = 0;
  int64_t most = -1;
  for (const auto& [bin, count] : counts) {
    if (count > most) {
      best = bin;
      most = count;
    }
  }
  return best;
}

bool BodySized(const PlacedLine& line, const Geometry& g) {
  return std::fabs(line.size - g.size) <= kBodySizeSlack * g.size;
}

Geometry BookGeometry(const std::vector<Page>& pages) {
  Geometry g;
  std::map<int, int64_t> sizes;
  for (const Page& page : pages) {
    for (const PlacedLine& line : page.lines) sizes[Bin(line.size, 4)] += line.text.size();
  }
  if (sizes.empty()) return g;
  g.size = ModeOf(sizes) / 4.0f;
  g.pitch = 1.2f * g.size;
  std::map<int, int64_t> pitches;
  for (const Page& page : pages) {
    for (std::size_t i = 1; i < page.lines.size(); ++i) {
      const PlacedLine& a = page.lines[i - 1];
      const PlacedLine& b = page.lines[i];
      const float step = b.baseline - a.baseline;
      if (BodySized(a, g) && BodySized(b, g) && step > 0.9f * g.size && step < 2.2f * g.size) {
        ++pitches[Bin(step, 4)];
      }
    }
  }
  if (!pitches.empty()) g.pitch = ModeOf(pitches) / 4.0f;
  return g;
}

// The least left that a few of the lines share: the body's edge, which a
// page of many short paragraphs has fewer lines at than at the indent.
float LeftEdge(std::vector<float> lefts, float size) {
  std::sort(lefts.begin(), lefts.end());
  const std::size_t enough = std::max<std::size_t>(2, lefts.size() / 10);
  for (std::size_t i = 0, j = 0; i < lefts.size(); ++i) {
    while (j < lefts.size() && lefts[j] <= lefts[i] + kBodySizeSlack * 4 * size) ++j;
    if (j - i >= enough) return lefts[i];
  }
  return lefts.front();
}

// Each column's body edges: its text lines' shared least left and their
// widest right.
void FindEdges(Page& page, const Geometry& g) {
  for (uint8_t column = 0; column < 3; ++column) {
    std::vector<float> lefts;
    float right = 0;
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
      const PlacedLine& line = page.lines[i];
      if (line.column != column || !BodySized(line, g) || page.kinds[i] != Kind::kBody) continue;
      lefts.push_back(line.left);
      right = std::max(right, line.right);
    }
    if (lefts.empty()) continue;
    page.edges[column] = {LeftEdge(std::move(lefts), g.size), right};
  }
}

// Pages with too few lines of their own take the edges of the nearest page
// of their parity that has them.
void BorrowEdges(std::vector<Page>& pages) {
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (int column = 0; column < 3; ++column) {
      if (pages[p].edges[column].right > 0) continue;
      for (std::size_t d = 2; d <= pages.size(); d += 2) {
        const std::size_t back = p >= d ? p - d : pages.size();
        const std::size_t ahead = p + d;
        if (back < pages.size() && pages[back].edges[column].right > 0) {
          pages[p].edges[column] = pages[back].edges[column];
          break;
        }
        if (ahead < pages.size() && pages[ahead].edges[column].right > 0) {
          pages[p].edges[column] = pages[ahead].edges[column];
          break;
        }
      }
    }
  }
}

}  // namespace

namespace {

// The first or the last row of a page's lines, when set apart from the rest.
struct EdgeRow {
  std::size_t page = 0;
  std::vector<std::size_t> lines;
  float baseline = 0;
  std::string letters;  // its letters alone: the same head on every page
  bool number = false;  // no letter and a digit: a page number
};

bool IsAsciiLetter(uint8_t b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

void DescribeRow(const Page& page, EdgeRow& row) {
  bool digit = false;
  for (std::size_t i : row.lines) {
    for (const char c : page.lines[i].text) {
      const auto b = static_cast<uint8_t>(c);
      if (IsAsciiLetter(b) || b >= 0x80) row.letters += static_cast<char>(b | (b < 0x80 ? 0x20 : 0));
      digit = digit || (b >= '0' && b <= '9');
    }
  }
  // The dashes of "- 5 -" are bytes of 0x80 and up, no letters.
  if (row.letters.find_first_not_of("\xE2\x80\x93\x94") == std::string::npos) {
    row.number = digit;
    if (digit) row.letters.clear();
  }
}

// The page's top (or bottom) row, when a wider gap than the text's sets it
// apart from the other lines.
bool FindEdgeRow(const Page& page, std::size_t index, bool top, const Geometry& g, EdgeRow& row) {
  if (page.lines.empty()) return false;
  float edge = page.lines.front().baseline;
  for (const PlacedLine& line : page.lines) {
    edge = top ? std::min(edge, line.baseline) : std::max(edge, line.baseline);
  }
  const float row_slack = 0.25f * g.pitch;
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    const float from_edge = std::fabs(page.lines[i].baseline - edge);
    if (from_edge <= row_slack) {
      row.lines.push_back(i);
    } else if (from_edge <= kApart * g.pitch) {
      return false;
    }
  }
  // A note's first line at the foot stands apart too, and as low on every
  // page: its raised mark says it is text.
  for (std::size_t i : row.lines) {
    if (page.lines[i].mark_length > 0) return false;
  }
  row.page = index;
  row.baseline = edge;
  DescribeRow(page, row);
  return true;
}

// Whether the rows of one parity stand in a band: enough of them at one
// height.
bool FindBand(const std::vector<EdgeRow>& rows, std::size_t parity, std::size_t pages,
              const Geometry& g, float& band) {
  std::map<int, int64_t> heights;
  for (const EdgeRow& row : rows) {
    if (row.page % 2 == parity) ++heights[Bin(row.baseline, 1)];
  }
  if (heights.empty()) return false;
  band = static_cast<float>(ModeOf(heights));
  std::size_t near = 0;
  for (const EdgeRow& row : rows) {
    near += row.page % 2 == parity && std::fabs(row.baseline - band) <= kBandSlack * g.pitch;
  }
  const std::size_t of_parity = (pages + 1 - parity) / 2;
  return near >= 2 && 4 * near >= of_parity;
}

void MarkFurniture(std::vector<Page>& pages, bool top, const Geometry& g) {
  std::vector<EdgeRow> rows;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    EdgeRow row;
    if (FindEdgeRow(pages[p], p, top, g, row)) rows.push_back(std::move(row));
  }
  std::map<std::string, int> repeats;
  for (const EdgeRow& row : rows) {
    if (!row.letters.empty()) ++repeats[row.letters];
  }
  float bands[2] = {0, 0};
  bool banded[2];
  for (std::size_t parity = 0; parity < 2; ++parity) {
    banded[parity] = FindBand(rows, parity, pages.size(), g, bands[parity]);
  }
  for (const EdgeRow& row : rows) {
    const std::size_t parity = row.page % 2;
    const bool furniture =
        banded[parity] ? std::fabs(row.baseline - bands[parity]) <= kBandSlack * g.pitch
                       : row.number || (!row.letters.empty() && repeats[row.letters] >= kRepeats);
    if (!furniture) continue;
    for (std::size_t i : row.lines) pages[row.page].kinds[i] = Kind::kFurniture;
  }
}

}  // namespace

namespace {

bool IsLetterEnd(const std::string& text, std::size_t end) {
  if (end == 0) return false;
  const auto last = static_cast<uint8_t>(text[end - 1]);
  if (IsAsciiLetter(last)) return true;
  if (last < 0x80 || end < 2) return false;
  const auto lead = static_cast<uint8_t>(text[end - 2]);
  return lead == 0xD0 || lead == 0xD1;  // a Cyrillic letter
}

// The bytes of the hyphen that ends the text after a letter: "-", the soft
// hyphen, the Unicode hyphens; 0 for none.
std::size_t BrokenWordHyphen(const std::string& text) {
  const std::size_t n = text.size();
  if (n >= 2 && text[n - 1] == '-' && IsLetterEnd(text, n - 1)) return 1;
  if (n >= 3 && text.compare(n - 2, 2, "\xC2\xAD") == 0 && IsLetterEnd(text, n - 2)) return 2;
  if (n >= 4 && (text.compare(n - 3, 3, "\xE2\x80\x90") == 0 ||
                 text.compare(n - 3, 3, "\xE2\x80\x91") == 0) &&
      IsLetterEnd(text, n - 3)) {
    return 3;
  }
  return 0;
}

// The next line of the same paragraph after `text`: a hyphen after a letter
// becomes the hyphen mark, else a blank stands between.
void JoinLine(std::string& text, const std::string& next) {
  const std::size_t hyphen = BrokenWordHyphen(text);
  if (hyphen > 0) {
    text.resize(text.size() - hyphen);
    text += static_cast<char>(kHyphenMark);
  } else if (!text.empty()) {
    text += ' ';
  }
  text += next;
}

// The page's lines in order but the furniture.
std::vector<std::size_t> TextLines(const Page& page) {
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    if (page.kinds[i] != Kind::kFurniture) lines.push_back(i);
  }
  return lines;
}

// A note's mark that a text layer glued to its first word ("3Негоция"):
// the digits before a capital get their blank, and are the mark.
void SplitGluedMark(PlacedLine& line) {
  std::size_t digits = 0;
  while (digits < line.text.size() && digits < 3 && line.text[digits] >= '0' &&
         line.text[digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || digits + 1 >= line.text.size()) return;
  const auto lead = static_cast<uint8_t>(line.text[digits]);
  const auto next = static_cast<uint8_t>(line.text[digits + 1]);
  const bool capital = (lead >= 'A' && lead <= 'Z') ||
                       (lead == 0xD0 && ((next >= 0x90 && next <= 0xAF) || next == 0x81));
  if (!capital) return;
  line.text.insert(digits, 1, ' ');
  line.mark_length = static_cast<uint8_t>(digits);
}

// The smaller lines at the page's foot, from the first that opens with a
// mark, or from the first when the page before ended in notes (a note
// going on), become the page's notes.
void FindNotes(std::vector<Page>& pages, std::size_t p, const Geometry& g) {
  Page& page = pages[p];
  const std::vector<std::size_t> lines = TextLines(page);
  const auto smaller = [&](std::size_t k, float share) {
    return page.lines[lines[k]].size < share * g.size;
  };
  // The lines under a note's first one may measure larger: an ink line is
  // measured by its letters' shapes alone.
  std::size_t run = lines.size();
  while (run > 0 && smaller(run - 1, kNoteLineSize)) --run;
  for (std::size_t k = run; k < lines.size(); ++k) {
    if (page.lines[lines[k]].mark_length == 0) SplitGluedMark(page.lines[lines[k]]);
  }
  std::size_t from = run;
  while (from < lines.size() && (page.lines[lines[from]].mark_length == 0 || !smaller(from, kNoteSize))) {
    ++from;
  }
  if (p > 0 && !pages[p - 1].notes.empty()) {
    while (from > run && smaller(from - 1, kNoteSize)) --from;
  }
  for (std::size_t k = from; k < lines.size(); ++k) {
    const PlacedLine& line = page.lines[lines[k]];
    page.kinds[lines[k]] = Kind::kNote;
    if (line.mark_length > 0) {
      page.notes.push_back(line.text);
      page.note_marks.push_back(line.mark_length);
    } else if (!page.notes.empty()) {
      JoinLine(page.notes.back(), line.text);
    } else {
      JoinLine(pages[p - 1].notes.back(), line.text);
    }
  }
}

bool Centred(const Page& page, const PlacedLine& line) {
  const Edges& edges = page.edges[line.column];
  const float middle = (edges.left + edges.right) / 2;
  return std::fabs((line.left + line.right) / 2 - middle) <= kCentred * line.size &&
         line.left > edges.left + kCentredInset * line.size &&
         line.right < edges.right - kCentredInset * line.size;
}

void FindHeadings(Page& page, const Geometry& g) {
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    if (page.kinds[i] == Kind::kBody) lines.push_back(i);
  }
  const float apart = kParagraphGap * g.pitch;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const PlacedLine& line = page.lines[lines[k]];
    const bool above = k == 0 || line.baseline - page.lines[lines[k - 1]].baseline > apart;
    const bool below =
        k + 1 == lines.size() || page.lines[lines[k + 1]].baseline - line.baseline > apart;
    // A larger line is a heading when it stands apart or in the middle: a
    // line of ink boxes alone (a DjVu's) may measure large by its letters.
    const bool larger = line.size > kHeadingSize * g.size;
    if ((larger && ((above && below) || Centred(page, line))) ||
        (above && below && Centred(page, line))) {
      page.kinds[lines[k]] = Kind::kHeading;
    }
  }
}

}  // namespace

namespace {

struct Writer {
  LaidBook* laid = nullptr;
  Geometry g;
  int64_t line = 0;  // the lines written
  bool open = false;  // a paragraph or heading is being written
  bool heading = false;
  const PlacedLine* last = nullptr;  // the last line of the open paragraph
  std::size_t last_page = 0;
  Edges last_edges;
  // The notes whose marks are written, waiting for the paragraph's end.
  std::vector<std::pair<std::string, uint8_t>> notes;
  // The page being written, and how many of its notes are waiting.
  const Page* page = nullptr;
  std::size_t page_notes = 0;
};

// The page's next `count` notes wait: their marks are written.
void TakeNotes(Writer& w, std::size_t count) {
  const Page& page = *w.page;
  for (; count > 0 && w.page_notes < page.notes.size(); --count, ++w.page_notes) {
    w.notes.emplace_back(page.notes[w.page_notes], page.note_marks[w.page_notes]);
  }
}

void NewLine(Writer& w) {
  w.laid->text += '\n';
  ++w.line;
}

void AddEntry(Writer& w, LineRole role, uint8_t mark_length) {
  LaidEntry entry;
  entry.line = w.line;
  entry.role = role;
  entry.mark_length = mark_length;
  w.laid->entries.push_back(entry);
}

// The notes waiting, after their rule, an empty line after them.
void WriteNotes(Writer& w) {
  if (w.notes.empty()) return;
  AddEntry(w, LineRole::kFootnoteRule, 0);
  w.laid->text.append(kFootnoteRuleLength, static_cast<char>(kFootnoteRuleByte));
  NewLine(w);
  for (const auto& [note, mark] : w.notes) {
    AddEntry(w, LineRole::kFootnote, mark);
    w.laid->text += note;
    NewLine(w);
  }
  NewLine(w);
  w.laid->notes += static_cast<int64_t>(w.notes.size());
  w.notes.clear();
}

// The open paragraph ends (a heading with an empty line), and the notes
// waiting for it follow.
void EndParagraph(Writer& w) {
  if (w.open) {
    NewLine(w);
    if (w.heading) NewLine(w);
  }
  w.open = w.heading = false;
  w.last = nullptr;
  WriteNotes(w);
}

bool EndsInEmptyLine(const std::string& text) {
  return text.empty() || (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0);
}

void Open(Writer& w, const PlacedLine& line, std::size_t page, const Edges& edges) {
  w.laid->text += line.text;
  w.open = true;
  w.last = &line;
  w.last_page = page;
  w.last_edges = edges;
}

// Whether the line goes on with the open paragraph: not indented, after a
// full line, no wide gap between.
bool GoesOn(const Writer& w, const PlacedLine& line, std::size_t page, const Edges& edges) {
  if (!w.open || w.heading || w.last == nullptr) return false;
  const float size = line.size;
  if (line.left > edges.left + kIndent * size) return false;
  const float room = w.last_edges.right - w.last->right;
  if (w.g.short_lines_end && room > kBlank * size + line.first_word_width) return false;
  return page != w.last_page || line.baseline - w.last->baseline <= kParagraphGap * w.g.pitch;
}

// A line of text; the notes its marks call wait for its paragraph's end, so
// that each note follows its mark.
void WriteBody(Writer& w, const PlacedLine& line, std::size_t page, const Edges& edges) {
  if (GoesOn(w, line, page, edges)) {
    JoinLine(w.laid->text, line.text);
    w.last = &line;
    w.last_page = page;
    w.last_edges = edges;
  } else {
    EndParagraph(w);
    Open(w, line, page, edges);
  }
  TakeNotes(w, line.marks);
}

// A heading's line of its own between empty lines; a heading that runs on
// to a line close under it in its size is one.
void WriteHeading(Writer& w, const PlacedLine& line, std::size_t page, const Edges& edges) {
  const bool runs_on = w.open && w.heading && w.last != nullptr && page == w.last_page &&
                       std::fabs(line.size - w.last->size) <= kBodySizeSlack * line.size &&
                       line.baseline - w.last->baseline <= 1.3f * line.size;
  if (runs_on) {
    JoinLine(w.laid->text, line.text);
    w.last = &line;
    return;
  }
  EndParagraph(w);
  if (!EndsInEmptyLine(w.laid->text)) NewLine(w);
  Open(w, line, page, edges);
  w.heading = true;
  ++w.laid->headings;
}

void WritePage(Writer& w, const Page& page, std::size_t index) {
  w.page = &page;
  w.page_notes = 0;
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    const PlacedLine& line = page.lines[i];
    const Edges& edges = page.edges[line.column];
    switch (page.kinds[i]) {
      case Kind::kBody:
        WriteBody(w, line, index, edges);
        break;
      case Kind::kHeading:
        WriteHeading(w, line, index, edges);
        break;
      case Kind::kFurniture:
        ++w.laid->furniture_lines;
        break;
      case Kind::kNote:
        break;
    }
  }
  TakeNotes(w, page.notes.size());
  // A page's notes wait for the paragraph that goes on over its end; with
  // none open they follow at once.
  if (!w.open) WriteNotes(w);
}

// Whether most text lines reach the body's right edge, and some start
// indented from its left.
void FindLineEnds(const std::vector<Page>& pages, Geometry& g) {
  int64_t lines = 0;
  int64_t full = 0;
  int64_t indented = 0;
  for (const Page& page : pages) {
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
      const PlacedLine& line = page.lines[i];
      if (page.kinds[i] != Kind::kBody || !BodySized(line, g)) continue;
      const Edges& edges = page.edges[line.column];
      ++lines;
      full += line.right >= edges.right - kBlank * g.size;
      indented += line.left > edges.left + kIndent * g.size;
    }
  }
  const bool justified = 2 * full >= lines;
  g.short_lines_end = justified || 30 * indented < lines;
}

}  // namespace

void AddPlacedWord(PlacedPage& page, PlacedWord box, const char* utf8, std::size_t length) {
  static constexpr const char* kLigatures[] = {"ff", "fi", "fl", "ffi", "ffl", "ft", "st"};
  box.start = static_cast<uint32_t>(page.text.size());
  for (std::size_t i = 0; i < length; ++i) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    // U+FB00 to U+FB06: EF AC 80 to EF AC 86.
    if (b == 0xEF && i + 2 < length && static_cast<uint8_t>(utf8[i + 1]) == 0xAC &&
        static_cast<uint8_t>(utf8[i + 2]) >= 0x80 && static_cast<uint8_t>(utf8[i + 2]) <= 0x86) {
      page.text += kLigatures[static_cast<uint8_t>(utf8[i + 2]) - 0x80];
      i += 2;
    } else if (b == ' ') {
      // A blank inside a word stays one, and none at its ends.
      if (page.text.size() > box.start && page.text.back() != ' ') page.text += ' ';
    } else if (b > 0x20 && b != 0x7F) {
      page.text += static_cast<char>(b);
    }
  }
  if (page.text.size() > box.start && page.text.back() == ' ') page.text.pop_back();
  box.length = static_cast<uint32_t>(page.text.size() - box.start);
  if (box.length == 0) return;
  page.words.push_back(box);
}

void LayPlacedBook(const PlacedBook& book, LaidBook& laid) {
  std::vector<Page> pages(book.pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    pages[p].lines = PageLines(book.pages[p]);
    pages[p].kinds.assign(pages[p].lines.size(), Kind::kBody);
  }
  Writer w;
  w.laid = &laid;
  w.g = BookGeometry(pages);
  MarkFurniture(pages, true, w.g);
  MarkFurniture(pages, false, w.g);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    FindEdges(pages[p], w.g);
    FindNotes(pages, p, w.g);
  }
  BorrowEdges(pages);
  for (Page& page : pages) FindHeadings(page, w.g);
  FindLineEnds(pages, w.g);
  for (std::size_t p = 0; p < pages.size(); ++p) WritePage(w, pages[p], p);
  EndParagraph(w);
}

bool LaidBookToTexts(const LaidBook& laid, WorkingTexts& texts) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(laid.text.data());
  if (!LoadTexts(texts, bytes, laid.text.size())) return false;
  ConvertUtf8Text(texts);
  if (texts.MemoryExhausted) return false;
  FinishPass(texts);
  ClearRecord(texts.Record);
  for (const LaidEntry& entry : laid.entries) {
    LineRecord record;
    record.line = entry.line;
    record.role = entry.role;
    record.mark_length = entry.mark_length;
    if (!AddLineRecord(texts.Record, record)) break;
  }
  return true;
}

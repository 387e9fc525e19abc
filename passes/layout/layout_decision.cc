// The layout of a book, from counts of its lines: how many start with how
// many blanks, how long they are, and how many the line rules alone would
// start a paragraph at. One read of the text, line feed to line feed.
#include "passes/layout/layout_decision.h"

#include "charset/byte_blocks.h"
#include "charset/byte_kinds.h"
#include "charset/glyph_widths.h"
#include "containers/large_array.h"
#include "passes/layout/verse.h"

namespace {

// Fewer non-blank lines than this are too few to tell a layout by.
constexpr int64_t kFewestLinesForALayout = 20;

// A margin is a share of lines at least this deep (in percent of the
// non-blank lines) with a real share deeper still.
constexpr int64_t kMarginLinesPercent = 95;
constexpr int64_t kDeeperLinesPercent = 3;

// Lines are hard-wrapped when this percentile of their lengths is at most
// the longest wrapped line.
constexpr int64_t kLongLinePercentile = 99;
constexpr int kLongestWrappedLine = 200;
// A book of pages (two form feeds or more) taken out of a PDF file by
// pdftotext's default mode has a line for each two or three where a hyphen
// ended a line, which it joins: this percentile is what tells its lines.
constexpr int64_t kPagedLongLinePercentile = 90;

// A hard-wrapped book is flush when the line rules alone would start a
// paragraph at fewer of its lines than this (in percent): a book that
// indents or sets apart its paragraphs starts one every few lines, a flush
// book only at a heading set apart here and there.
constexpr int64_t kFlushParagraphStartsPercent = 2;
// A hard-wrapped book with no indent whose blank lines set apart its
// headings and parts, not its paragraphs: the flush rule finds at least
// this many times as many paragraph ends between lines with no blank line
// between them as the book has blank lines. Where blank lines are the
// paragraph mark, a paragraph's end before its last line is seldom one the
// flush rule would find: the wrapping filled the line.
constexpr int64_t kFlushEndsPerBlankLine = 2;

// A paged flush book's full lines are as wide as the line at this
// percentile of the widths of its lines of more than kShortestMeasuredLine
// bytes: most lines are full and alike; a paragraph's last lines and the
// lines joined at a hyphen lie below and above. The widths are counted in
// buckets of kGlyphBucket units.
constexpr int64_t kFullLinePercentile = 60;
constexpr int64_t kShortestMeasuredLine = 20;
constexpr int64_t kGlyphBucket = 250;
constexpr int kGlyphBuckets = 1024;

// Indents and lengths are counted exactly up to these, and any beyond as
// these.
constexpr int kIndentsCounted = 64;
constexpr int kLengthsCounted = 256;

struct LineCounts {
  int64_t non_blank = 0;
  int64_t of_indent[kIndentsCounted + 1] = {};   // non-blank lines by their leading blanks
  int64_t of_length[kLengthsCounted + 1] = {};   // by bytes up to the last non-blank
  // Non-blank lines after the first that follow a blank line, begin with
  // two blanks or more or begin with "__": where the rules alone start a
  // paragraph.
  int64_t rule_paragraph_starts = 0;
  // Of those, the ones an indent or "__" starts, not a blank line.
  int64_t indent_paragraph_starts = 0;
  int64_t form_feeds = 0;
  // The shape of every line, blank ones too; null when memory was short.
  LargeArray<LineShape> shapes;
  std::size_t shape_count = 0;
  bool shapes_lost = false;
};

// Keeps the shape of the next line; when memory is short no shape is kept.
void AddShape(LineCounts* counts, const LineShape& shape) {
  if (counts->shapes_lost) return;
  if (!counts->shapes.Reserve(counts->shape_count + 1)) {
    counts->shapes_lost = true;
    return;
  }
  counts->shapes[counts->shape_count++] = shape;
}

// The bytes of the first word of [first, end), at most 255: most words
// end within a block.
uint8_t FirstWordLength(const uint8_t* first, const uint8_t* end) {
  if (end - first >= kBlockBytes) {
    const uint32_t blanks = BytesEqualTo(first, ' ', '\t');
    if (blanks != 0) return static_cast<uint8_t>(LowestSetBit(blanks));
  }
  const uint8_t* word_end = first;
  while (word_end < end && !IsBlank(*word_end) && word_end - first < 255) ++word_end;
  return static_cast<uint8_t>(word_end - first);
}

// Counts the line from `line` to `line_end` (its line feed, or the end of
// the text).
inline void CountLine(const uint8_t* line, const uint8_t* line_end, const uint8_t* blank_run,
                      bool* after_blank_line, LineCounts* counts) {
  const uint8_t* start = line;
  while (start < line_end && *start == '\f') ++start;
  counts->form_feeds += start - line;
  const uint8_t* first = start;
  while (first < line_end && IsBlank(*first)) ++first;
  if (first == line_end) {
    *after_blank_line = true;
    LineShape blank;
    blank.bits = kShapeBlank;
    AddShape(counts, blank);
    return;
  }
  const uint8_t* const end = TrimmedEnd<IsBlank>(first, line_end);
  const int64_t indent = first - start;
  const int64_t size = end - start;
  const bool starts_paragraph = *after_blank_line || indent >= 2 ||
                                (indent == 0 && first + 1 < line_end && first[0] == '_' &&
                                 first[1] == '_');
  counts->rule_paragraph_starts += counts->non_blank > 0 && starts_paragraph;
  counts->indent_paragraph_starts += counts->non_blank > 0 && starts_paragraph && !*after_blank_line;
  ++counts->non_blank;
  ++counts->of_indent[indent < kIndentsCounted ? indent : kIndentsCounted];
  ++counts->of_length[size < kLengthsCounted ? size : kLengthsCounted];
  *after_blank_line = false;
  LineShape shape;
  const int64_t content = end - first;
  shape.size = static_cast<uint16_t>(content < 65535 ? content : 65535);
  shape.indent = static_cast<uint8_t>(indent < 255 ? indent : 255);
  shape.bits = ShapeBits(first, end - 1);
  const uint8_t* last = end;
  while (last > first && IsAnyClosingQuoteOrBracket(last[-1])) --last;
  shape.ends_sentence = last > first && IsSentenceEnd(last[-1]);
  shape.first_word = FirstWordLength(first, end);
  FindCells(start, first, end, blank_run, &shape);
  AddShape(counts, shape);
}

// The bits of `ends` at or after `line` in the block at `block`.
uint32_t BitsFrom(uint32_t ends, const uint8_t* block, const uint8_t* line) {
  if (line <= block) return ends;
  const int64_t skip = line - block;
  return skip >= kBlockBytes ? 0 : ends & ~((uint32_t{1} << skip) - 1);
}

// The line feeds are found sixteen bytes at a time: most lines are short,
// and a search started afresh at each costs more than the lines' counting.
// So are the runs of three blanks (a table's cells), by the blank that
// ends each, with the two blanks before a block from the block before: a
// run never spans a line feed, so each belongs to the line of its end.
LineCounts CountLines(const uint8_t* text, int64_t length) {
  static_assert(kFewestCellBlanks == 3, "the blocks look for runs of three blanks");
  LineCounts counts;
  const uint8_t* const end = text + length;
  const uint8_t* line = text;
  bool after_blank_line = false;
  const uint8_t* run = nullptr;  // the end of the line's first run, if seen
  uint32_t blanks_before = 0;
  const uint8_t* block = text;
  for (; end - block >= kBlockBytes; block += kBlockBytes) {
    const uint32_t blanks = BytesEqualTo(block, ' ', '\t');
    const uint32_t run_ends = blanks & ((blanks << 1) | (blanks_before >> (kBlockBytes - 1))) &
                              ((blanks << 2) | (blanks_before >> (kBlockBytes - 2)));
    blanks_before = blanks;
    for (uint32_t feeds = BytesEqualTo(block, '\n'); feeds != 0; feeds &= feeds - 1) {
      const int at = LowestSetBit(feeds);
      const uint32_t in_line = BitsFrom(run_ends, block, line) & ((uint32_t{1} << at) - 1);
      if (run == nullptr && in_line != 0) run = block + LowestSetBit(in_line);
      CountLine(line, block + at, run, &after_blank_line, &counts);
      line = block + at + 1;
      run = nullptr;
    }
    const uint32_t rest = BitsFrom(run_ends, block, line);
    if (run == nullptr && rest != 0) run = block + LowestSetBit(rest);
  }
  for (; block < end; ++block) {
    if (run == nullptr && block - line >= 2 && IsBlank(block[0]) && IsBlank(block[-1]) &&
        IsBlank(block[-2])) {
      run = block;
    }
    if (*block != '\n') continue;
    CountLine(line, block, run, &after_blank_line, &counts);
    line = block + 1;
    run = nullptr;
  }
  if (line < end) CountLine(line, end, run, &after_blank_line, &counts);
  return counts;
}

// The shortest length that `percent` of the non-blank lines do not exceed.
int LengthPercentile(const LineCounts& counts, int64_t percent) {
  int64_t lines = 0;
  for (int size = 0; size < kLengthsCounted; ++size) {
    lines += counts.of_length[size];
    if (lines * 100 >= percent * counts.non_blank) return size;
  }
  return kLengthsCounted;
}

// The width a book's lines were wrapped at: the most common length among
// its longer half of lines. Wrapping fills most lines to the width or a
// word short of it; a percentile of the lengths would follow the few that
// came out longer (an ellipsis spelled as three dots).
int WrapWidth(const LineCounts& counts) {
  int width = LengthPercentile(counts, 50);
  for (int size = width + 1; size < kLengthsCounted; ++size) {
    if (counts.of_length[size] >= counts.of_length[width]) width = size;
  }
  return width;
}

// The deepest indent that nearly every line has, when a real share of lines
// is deeper; 0 when there is none.
int Margin(const LineCounts& counts) {
  int64_t at_least = 0;
  for (int indent = kIndentsCounted; indent >= 1; --indent) {
    const int64_t deeper = at_least;
    at_least += counts.of_indent[indent];
    if (at_least * 100 >= kMarginLinesPercent * counts.non_blank) {
      return deeper * 100 >= kDeeperLinesPercent * counts.non_blank ? indent : 0;
    }
  }
  return 0;
}

}  // namespace

namespace {

// Whether the flush rule would end the paragraph at `line`, wrapped at
// `width`, with `next` after it: the next line's first word would have
// fitted, and the line ends a sentence or is a short one.
bool FlushRuleEnds(const LineShape& line, const LineShape& next, int width) {
  if (line.bits & (kShapeBlank | kShapeHyphen)) return false;
  if (!line.ends_sentence && 4 * line.size > 3 * width) return false;
  return line.size + 1 + next.first_word <= width;
}

// A hard-wrapped book with no indent and a few blank lines: they set apart
// its headings and parts, and the flush rule finds far more paragraphs.
bool BlankLinesSetApartHeadings(const LineCounts& counts, int width) {
  if (counts.shapes_lost) return false;
  if (counts.indent_paragraph_starts * 100 >= kFlushParagraphStartsPercent * counts.non_blank) {
    return false;
  }
  const int64_t blank_starts = counts.rule_paragraph_starts - counts.indent_paragraph_starts;
  int64_t flush_ends = 0;
  const LineShape* lines = counts.shapes.Data();
  for (std::size_t i = 0; i + 1 < counts.shape_count; ++i) {
    flush_ends += !(lines[i + 1].bits & kShapeBlank) && FlushRuleEnds(lines[i], lines[i + 1], width);
  }
  return flush_ends >= kFlushEndsPerBlankLine * blank_starts;
}

// The layout told by the counts of the lines alone.
BookLayout LayoutOfLines(const LineCounts& counts) {
  BookLayout layout;
  if (counts.non_blank < kFewestLinesForALayout) return layout;
  const int64_t long_lines =
      counts.form_feeds >= 2 ? kPagedLongLinePercentile : kLongLinePercentile;
  if (LengthPercentile(counts, long_lines) > kLongestWrappedLine) {
    layout.paragraph_a_line = true;
    return layout;
  }
  layout.margin = Margin(counts);
  if (layout.margin != 0) return layout;
  const int wrap_width = WrapWidth(counts);
  if (counts.rule_paragraph_starts * 100 < kFlushParagraphStartsPercent * counts.non_blank ||
      BlankLinesSetApartHeadings(counts, wrap_width)) {
    layout.flush = true;
    layout.wrap_width = wrap_width;
  }
  return layout;
}

// The lines that keep their ends, from their shapes; a book a paragraph a
// line keeps every line already.
void MarkTheLines(const LineCounts& counts, BookLayout* layout) {
  if (counts.shapes_lost || layout->paragraph_a_line) return;
  VerseReading reading;
  reading.lines = counts.shapes.Data();
  reading.count = counts.shape_count;
  reading.margin = layout->margin;
  reading.lines_kept = LinesAreNotWrapped(counts.shapes.Data(), counts.shape_count);
  if (reading.lines_kept) layout->flush = false;
  reading.flush = layout->flush;
  reading.paragraphs_marked = !reading.lines_kept && !layout->flush &&
                              counts.non_blank >= kFewestLinesForALayout;
  reading.wrap_width = layout->flush ? layout->wrap_width : WrapWidth(counts);
  layout->lines_kept = reading.lines_kept;
  MarkLines(reading, &layout->marks);
}

// The width of a paged book's full lines in glyph units: a second read,
// for a flush book of pages alone.
int64_t FullLineGlyphWidth(const uint8_t* text, int64_t length) {
  int64_t of_width[kGlyphBuckets] = {};
  int64_t lines = 0;
  for (int64_t start = 0; start < length;) {
    int64_t end = start;
    while (end < length && text[end] != '\n') ++end;
    const int64_t width = GlyphWidthOf(text + start, text + end);
    if (end - start > kShortestMeasuredLine) {
      ++of_width[width / kGlyphBucket < kGlyphBuckets ? width / kGlyphBucket : kGlyphBuckets - 1];
      ++lines;
    }
    start = end + 1;
  }
  int64_t seen = 0;
  for (int bucket = 0; bucket < kGlyphBuckets; ++bucket) {
    seen += of_width[bucket];
    if (lines > 0 && seen * 100 >= kFullLinePercentile * lines) return (bucket + 1) * kGlyphBucket;
  }
  return 0;
}

}  // namespace

BookLayout DecideBookLayout(const uint8_t* text, int64_t length) {
  LineCounts counts = CountLines(text, length);
  BookLayout layout = LayoutOfLines(counts);
  MarkTheLines(counts, &layout);
  if (layout.flush && counts.form_feeds >= 2) layout.glyph_width = FullLineGlyphWidth(text, length);
  return layout;
}

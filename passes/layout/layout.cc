// Layout normalisation: a text laid out for printing becomes running text
// with one paragraph per line. One byte at a time, looking back only at
// what has been written and ahead only at the next two bytes and, for a "*"
// that begins a paragraph, at the rest of its source line. How the book is
// laid out is decided by one read of it first (layout_decision.h); a line
// feed then reads past a margin, and in a flush book looks back over its
// line and ahead at the next line's first word.
#include "passes/layout/layout.h"

#include <cstdint>

#include <cstring>

#include "charset/byte_blocks.h"
#include "charset/byte_kinds.h"
#include "charset/glyph_widths.h"
#include "charset/tables.h"
#include "passes/dehyphenation/mark_kind.h"
#include "passes/layout/layout_decision.h"
#include "passes/layout/pages.h"
#include "text/book_record.h"
#include "text/cleaned_text.h"

namespace {

// What the pass carries from byte to byte besides the texts.
struct LayoutState {
  // How the book is laid out, decided before its first byte is written.
  const BookLayout* book = nullptr;
  // The index of the source line of the cursor: line feeds handled so far.
  std::size_t line = 0;
  // Where the source line of the cursor begins: the byte after the last
  // line feed or form feed handled.
  int64_t line_start = 0;
  // Set when a footnote paragraph begins, cleared at the next form feed.
  bool footnotes_open = false;
  // Where the last search of the Footnote rule stopped: the first letter or
  // line end at or after the "*" it started from (the source's length when
  // neither). A later "*" below it lies on the same stretch without a
  // letter, so the answer is the same and the search is not repeated: the
  // pass stays linear on a line of many paragraph-starting "*" with no
  // letter (a pattern made of "\f  *").
  int64_t line_search_stop = -1;
  // In a flush book, the flush rule ended the paragraph at the line feed
  // before a form feed: the page break, which trims that line feed with the
  // page's footer, keeps the decision.
  bool page_ends_paragraph = false;
  // Where the line after the last kept line that was recorded begins: an
  // empty line there ends its stanza.
  int64_t after_kept_line = -1;
};

// The most one byte's rule writes: a footnote's rule line, between line
// feeds, and its "*".
constexpr std::size_t kMostWrittenForAByte = 2 + kFootnoteRuleLength + 1;

// Longer than any line of verse: a paragraph of prose whose end a mark kept.
constexpr int64_t kLongestKeptLine = 120;

// The bytes after the cursor. The source holds a NUL at its length, so next1
// is always there; next2 is read only after next1 was seen to be a blank or
// "_", that is not the NUL.
uint8_t Next1(const WorkingTexts& t) { return t.SourceText[t.Cursor + 1]; }
uint8_t Next2(const WorkingTexts& t) { return t.SourceText[t.Cursor + 2]; }

bool NothingWritten(const WorkingTexts& t) { return t.TargetLength == 0; }
bool LastIs(const WorkingTexts& t, uint8_t b) {
  return t.TargetLength >= 1 && t.TargetText[t.TargetLength - 1] == b;
}
bool Last2Is(const WorkingTexts& t, uint8_t b) {
  return t.TargetLength >= 2 && t.TargetText[t.TargetLength - 2] == b;
}

// Room for these appends is made before each byte's rule runs.
void Append(WorkingTexts& t, uint8_t b) { t.TargetText[t.TargetLength++] = b; }

// --- Blank, Punctuation and Copy, by table over a stretch of bytes ---
//
// The three rules look back only at the last byte written and ahead only at
// next1, so they are taken a byte at a time with no branch on the byte,
// whose kind is too irregular to guess: every byte is stored, and counted
// or not, up to the next line feed, form feed or "*".
//
// Blank asks for the last byte written. Within the stretch that is the byte
// before in the source, or stands in for it: after a blank it is a space or
// the line feed that stopped the blank, after a mark
// the mark itself (a blank gets no space before it: a space follows the
// mark only before a letter or "-"), after any other byte that byte. Before
// the first byte of the text a line feed stands in: no blank is written
// there.

struct LayoutTables {
  bool other_rule[256];           // a line feed, a form feed, "*" or the soft hyphen
  uint8_t image[256];             // what Blank, Punctuation or Copy writes
  uint8_t written_always[256];    // 1 but for a blank, which Blank may drop
  uint8_t space_may_follow[256];  // Blank: a space may come after this byte
  uint8_t mark[256];              // 1 for a punctuation mark
  uint8_t space_after_mark[256];  // Punctuation: next1 that gets a space before it
  // Punctuation: a mark the cleanup's dash rule spaces itself (",-нет" is
  // ", - нет" there), so that it gets no space before "-" and a letter;
  // a dot only before a small letter, as a capital after ".-" is a name's
  // ("Ж.-Ж. Руссо", "St.-Priest").
  uint8_t dash_rule_mark[256];
  uint8_t dash_rule_after[256];  // the letter after the "-": 1 small, 2 capital
  // Punctuation: a dot, comma or colon between two Latin letters or digits
  // is a file name's, an address's or code's ("main.rs", "x.push(",
  // "github.com") and gets no space; both sides must be such a byte.
  uint8_t inside_latin_mark[256];
  uint8_t latin_or_digit[256];
};

constexpr LayoutTables MakeLayoutTables() {
  LayoutTables tables{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    tables.other_rule[b] = b == '\n' || b == '\f' || b == '*' || b == kSoftHyphenMark;
    tables.image[b] = IsBlank(byte) ? ' ' : byte;
    tables.written_always[b] = !IsBlank(byte);
    tables.space_may_follow[b] = !IsBlank(byte) && b != '\n';
    tables.mark[b] = IsPunctuationMark(byte);
    tables.space_after_mark[b] = b == '-' || IsLetter(byte);
    tables.dash_rule_mark[b] = b == ',' || b == '!' || b == ':' || b == '?' ? 3 : b == '.' ? 1 : 0;
    tables.dash_rule_after[b] = !IsLetter(byte) ? 0 : IsUpper(byte) ? 2 : 1;
    tables.inside_latin_mark[b] = b == '.' || b == ',' || b == ':';
    tables.latin_or_digit[b] = b < 0x80 && (IsLetter(byte) || IsDigit(byte));
  }
  return tables;
}

constexpr LayoutTables kLayout = MakeLayoutTables();

// The bytes of a block that the three rules do not write as they stand,
// given that the byte before each is the source's (in[-1] for the first);
// reads in[16] for the last. A byte is written as it stands unless it is a
// line feed, a form feed, "*" or the soft hyphen (another rule's), a tab
// (written as a space), a space after a blank (dropped), or a punctuation
// mark before a letter or "-" (a space added, or left to the cleanup's
// dash rule: those go byte by byte).
uint32_t NotAsTheyStand(const uint8_t* in) {
  const uint32_t other = BytesEqualTo(in, '\n', '\f', '*', '\t', kSoftHyphenMark);
  const uint32_t dropped = BytesEqualTo(in, ' ') & BytesEqualTo(in - 1, ' ', '\t');
  const uint32_t spaced = BytesEqualTo(in, '!', ',', '.', ':', ';', '?') &
                          (LetterBytes(in + 1) | BytesEqualTo(in + 1, '-'));
  return other | dropped | spaced;
}

// Takes the bytes from the cursor up to the first that another rule
// handles, at most a stretch of them, each writing at most two. After the
// first, whose predecessor is what was written, blocks of sixteen that the
// rules write as they stand go at once.
void CopyPlainBytes(WorkingTexts& t) {
  const int64_t count = NextStretch(t);
  if (!TargetHasRoom(t, 2 * static_cast<std::size_t>(count))) return;
  const uint8_t* in = t.SourceText;
  uint8_t* out = t.TargetText;
  int64_t written = t.TargetLength;
  uint8_t before = written > 0 ? out[written - 1] : '\n';
  int64_t i = t.Cursor;
  const int64_t end = i + count;
  while (i < end) {
    const uint8_t b = in[i];
    if (kLayout.other_rule[b]) break;
    out[written] = kLayout.image[b];
    written += kLayout.written_always[b] | kLayout.space_may_follow[before];
    // The space after a mark; next1 is there, as the source ends with a NUL,
    // and so is next2 after a "-".
    out[written] = ' ';
    written += kLayout.mark[b] & kLayout.space_after_mark[in[i + 1]] &
               !(in[i + 1] == '-' && (kLayout.dash_rule_mark[b] & kLayout.dash_rule_after[in[i + 2]])) &
               !(kLayout.inside_latin_mark[b] & kLayout.latin_or_digit[before] &
                 kLayout.latin_or_digit[in[i + 1]]);
    before = b;
    ++i;
    // A block writes all sixteen bytes: there is room, as no byte before it
    // took more than its two. The byte after the block is at most the NUL.
    while (kBlocksPay && end - i >= kBlockBytes) {
      std::memcpy(out + written, in + i, kBlockBytes);
      const int copied = LeadingUnmarked(NotAsTheyStand(in + i));
      i += copied;
      written += copied;
      if (copied < kBlockBytes) {
        if (copied > 0) before = in[i - 1];
        break;
      }
      before = in[i - 1];
    }
  }
  t.TargetLength = written;
  t.Cursor = i;
}

// --- The rules of the line feed, the form feed and "*" ---

// Skips the blanks after the byte at the cursor: the loop's increment then
// lands on the first byte that is not a blank.
void SkipFollowingBlanks(WorkingTexts& t) {
  while (IsBlank(Next1(t))) ++t.Cursor;
}

// Whether the source from the cursor to the end of its line holds a letter.
bool SourceLineHoldsLetter(const WorkingTexts& t, LayoutState& state) {
  int64_t& stop = state.line_search_stop;
  if (t.Cursor > stop) {
    stop = t.Cursor;
    while (stop < t.SourceLength && t.SourceText[stop] != '\n' && !IsLetter(t.SourceText[stop])) {
      ++stop;
    }
  }
  return stop < t.SourceLength && IsLetter(t.SourceText[stop]);
}

// An entry of the record about the line that begins at `offset` of what
// has been written.
void RecordAt(WorkingTexts& t, int64_t offset, LineRole role, uint8_t mark_length = 0) {
  LineRecord entry;
  entry.line = offset;
  entry.role = role;
  entry.mark_length = mark_length;
  AddLineRecord(t.Record, entry);
}

// After a trim of what was written: the entries of lines taken back go,
// and so does a footnote rule whose line feed went with them, as its line
// goes on with what comes next.
void ForgetTakenBack(WorkingTexts& t) {
  ForgetRecordsFrom(t.Record, t.TargetLength);
  BookRecord& record = t.Record;
  if (record.count > 0 && record.entries[record.count - 1].role == LineRole::kFootnoteRule &&
      record.entries[record.count - 1].line + static_cast<int64_t>(kFootnoteRuleLength) >=
          t.TargetLength) {
    --record.count;
  }
}

// The "*"s that open the footnote at the cursor: its mark.
uint8_t FootnoteMarkLength(const WorkingTexts& t) {
  int64_t end = t.Cursor;
  while (end < t.SourceLength && t.SourceText[end] == '*' && end - t.Cursor < 255) ++end;
  return static_cast<uint8_t>(end - t.Cursor);
}

// Whether the "*"s at the cursor are followed by a blank and another "*".
bool OpensSceneBreak(const WorkingTexts& t) {
  int64_t i = t.Cursor;
  while (i < t.SourceLength && t.SourceText[i] == '*') ++i;
  if (i >= t.SourceLength || !IsBlank(t.SourceText[i])) return false;
  while (i < t.SourceLength && IsBlank(t.SourceText[i])) ++i;
  return i < t.SourceLength && t.SourceText[i] == '*';
}

// Footnote, for the "*" at the cursor before it is copied: a paragraph that
// begins with "*" and has a letter on its line is a footnote, and the first
// of a page gets the rule line.
void HandleFootnote(WorkingTexts& t, LayoutState& state) {
  const bool begins = t.TargetLength > 2 && LastIs(t, '\n') && !Last2Is(t, kFootnoteRuleByte) &&
                      SourceLineHoldsLetter(t, state);
  if (!begins) return;
  // A heading between asterisks is no footnote.
  if (state.book->marks.At(state.line) & kMarkStarHeading) return;
  if (!state.footnotes_open) {
    while (t.TargetLength > 1 && (LastIs(t, '\n') || LastIs(t, ' '))) --t.TargetLength;
    ForgetRecordsFrom(t.Record, t.TargetLength);
    Append(t, '\n');
    RecordAt(t, t.TargetLength, LineRole::kFootnoteRule);
    for (std::size_t i = 0; i < kFootnoteRuleLength; ++i) Append(t, kFootnoteRuleByte);
    Append(t, '\n');
  }
  // "* * * Потом" opens a scene, not a note, though the rule line is written.
  if (!OpensSceneBreak(t)) RecordAt(t, t.TargetLength, LineRole::kFootnote, FootnoteMarkLength(t));
  state.footnotes_open = true;
}

// Whether dehyphenation leaves a mark after the letter `left` and before
// `right` as it is. Not known before a page's end or a line end.
bool MarkStaysUndecided(uint8_t left, uint8_t right) {
  if (right == '\f' || right == '\n' || right == 0) return false;
  return ClassifyMark(left, right) == MarkKind::kLeftAsIs;
}

// The line-break decision, shared by Line break and Page break, with next1
// and next2 the two bytes after the line feed or form feed at the cursor.
// When the book's layout ends the paragraph here (`ends_paragraph`), the
// line is not joined to the next in any way.
void DecideLineBreak(WorkingTexts& t, bool ends_paragraph) {
  const uint8_t next1 = Next1(t);
  // 1: an empty line, or a line that begins with "__", follows.
  if (next1 == '\n' || (next1 == '_' && Next2(t) == '_')) {
    if (!NothingWritten(t)) Append(t, '\n');
    return;
  }
  // 2: a line of blanks or an indented line follows.
  if (IsBlank(next1) && (Next2(t) == '\n' || IsBlank(Next2(t)))) {
    if (!NothingWritten(t)) Append(t, '\n');
    SkipFollowingBlanks(t);
    return;
  }
  if (ends_paragraph) {
    if (!NothingWritten(t) && !LastIs(t, '\n')) Append(t, '\n');
    return;
  }
  // 3: the word broken at the "^" goes on directly with the next line.
  if (LastIs(t, kHyphenMark)) {
    --t.TargetLength;
    if (IsBlank(next1)) ++t.Cursor;
    return;
  }
  // 4: a hyphen after a letter becomes the mark, for dehyphenation to decide,
  // and the word goes on directly; where the mark would stay undecided the
  // book's hyphen stays instead. At a page's last line the page break
  // decides, with the next page's first line.
  if (LastIs(t, '-') && t.TargetLength >= 2 && IsLetter(t.TargetText[t.TargetLength - 2])) {
    if (next1 == '\f') return;
    const uint8_t right = IsBlank(next1) ? Next2(t) : next1;
    if (IsBlank(next1)) ++t.Cursor;
    if (!MarkStaysUndecided(t.TargetText[t.TargetLength - 2], right)) {
      t.TargetText[t.TargetLength - 1] = kHyphenMark;
    }
    return;
  }
  // 5: the lines are joined with a space.
  if (!NothingWritten(t) && !LastIs(t, '\n')) Append(t, ' ');
}

// --- The book's layout at a line break ---

// In a book with a margin: passes over the margin of the line after the
// cursor, its first `margin` blanks, and tells whether the line is indented
// all the same: by a blank after the margin, or by blanks that fall short
// of one (read as they stand, a single blank as two).
bool IndentedPastMargin(WorkingTexts& t, int margin) {
  int blanks = 0;
  while (blanks < margin && IsBlank(t.SourceText[t.Cursor + 1 + blanks])) ++blanks;
  if (blanks < margin) return blanks > 0;
  t.Cursor += margin;
  return IsBlank(Next1(t));
}

// The line-break decision on the line after the cursor as the book's layout
// reads it: without its margin, an indent past the margin starting a
// paragraph.
void DecideLineBreakAsLaidOut(WorkingTexts& t, const LayoutState& state, bool ends_paragraph) {
  if (state.book->margin > 0 && IndentedPastMargin(t, state.book->margin)) {
    if (!NothingWritten(t)) Append(t, '\n');
    SkipFollowingBlanks(t);
    return;
  }
  DecideLineBreak(t, ends_paragraph);
}

constexpr bool EndsWord(uint8_t b) { return IsBlank(b) || b == '\n' || b == '\f' || b == 0; }

// A typeset paragraph's first line is shorter than a full one by its
// indent, about this share of the width; a line shorter than this share is
// no full line.
constexpr int64_t kIndentPercent = 5;
constexpr int64_t kShortestFullLinePercent = 70;

// How wide the bytes [from, to) are as the book measures its lines: in
// bytes, or in glyph units in a book of a proportional font.
int64_t Measure(const uint8_t* from, const uint8_t* to, bool glyphs) {
  return glyphs ? GlyphWidthOf(from, to) : to - from;
}

// The last byte of the text [from, to) before its trailing blanks and
// closing quotes and brackets: the mark that ends its sentence, if any; 0
// for none.
uint8_t LastBeforeClosers(const uint8_t* from, const uint8_t* to) {
  to = TrimmedEnd<IsBlank>(from, to);
  while (to > from && IsAnyClosingQuoteOrBracket(to[-1])) --to;
  return to > from ? to[-1] : 0;
}

// In a typeset book the widths of its lines leave a sentence's end at a
// nearly full line open; a small letter after it says the paragraph goes
// on: the words after a question ("? - спросил он") or the author's words
// after a reply's dash ("- отвечал я").
bool GoesOnInSmallLetters(const uint8_t* in, int64_t next) {
  if (in[next] == '-') {
    ++next;
    while (IsBlank(in[next])) ++next;
  }
  return IsLower(in[next]);
}

// In a flush book: whether the source line that ends at the line feed at
// the cursor ends its paragraph. It does when the next line's first word
// would have fitted on it, so that a paragraph going on would have put it
// there, and the line ends a sentence or is a short one (a heading, a line
// of verse); and when it ends a sentence and a reply follows, a line that
// begins with a dash.
bool EndsFlushParagraph(const WorkingTexts& t, const LayoutState& state) {
  const uint8_t* in = t.SourceText;
  const int64_t start = state.line_start;
  const int64_t end = TrimmedEnd<IsBlank>(in + start, in + t.Cursor) - in;
  // A line that ends in a hyphen or the mark goes on as the rules say.
  if (end > start && (in[end - 1] == '-' || in[end - 1] == kHyphenMark)) return false;
  const uint8_t last = LastBeforeClosers(in + start, in + end);
  const bool ends_sentence = IsSentenceEndOrColon(last);
  // The next line's first word, on the next page at a page's end; the NUL
  // after the text stops every scan.
  int64_t next = t.Cursor + 1;
  while (IsBlank(in[next]) || in[next] == '\f') ++next;
  const bool glyphs = state.book->glyph_width > 0;
  if (glyphs && ends_sentence && GoesOnInSmallLetters(in, next)) return false;
  if (ends_sentence && in[next] == '-') return true;
  const int64_t width = glyphs ? state.book->glyph_width : state.book->wrap_width;
  const int64_t space = glyphs ? kGlyphWidth[' '] : 1;
  // A line far longer than the width is lines that pdftotext joined where
  // a hyphen ended them: the room is what its last one left. Each line
  // before it was full with the hyphen that pdftotext took away.
  int64_t length = Measure(in + start, in + end, glyphs);
  const int64_t joined_line = width - (glyphs ? kGlyphWidth['-'] : 0);
  // Taken away at once: a line joined many times, or a width no wider than
  // a hyphen, costs no loop.
  const int64_t longest = width + width / 10;
  if (joined_line > 0 && length > longest) {
    length -= (length - longest + joined_line - 1) / joined_line * joined_line;
  }
  if (!ends_sentence && 4 * length > 3 * width) return false;
  const int64_t room = width - length - space;
  int64_t word = 0;
  for (int64_t i = next; word <= room && !EndsWord(in[i]); ++i) word += glyphs ? kGlyphWidth[in[i]] : 1;
  if (word <= room) return true;
  if (!glyphs || !ends_sentence) return false;
  // A full line that ends in a colon brings what follows.
  if (last == ':') return false;
  // A full line after a sentence's end: in a typeset book the next line
  // starts a paragraph when it falls short of the width by an indent, and
  // is not lines joined. A line shorter still is the paragraph's last,
  // which ends a sentence, or a heading or a line of its own, which need not.
  int64_t next_end = next;
  while (in[next_end] != '\n' && in[next_end] != '\f' && in[next_end] != 0) ++next_end;
  const int64_t next_width = GlyphWidthOf(in + next, in + next_end);
  if (100 * next_width <= kShortestFullLinePercent * width) {
    return !IsSentenceEndOrColon(LastBeforeClosers(in + next, in + next_end));
  }
  return 100 * next_width < (100 - kIndentPercent) * width;
}

// What a page footer is made of: line feeds, spaces, digits, "*", "/" and
// the backslash.
bool IsFooterByte(uint8_t b) {
  return b == '\n' || b == ' ' || IsDigit(b) || b == '*' || b == '/' || b == '\\';
}

// The soft hyphen at the cursor: kept for the line end when only blanks
// stand after it, dropped anywhere else.
void HandleSoftHyphen(WorkingTexts& t) {
  int64_t next = t.Cursor + 1;
  while (IsBlank(t.SourceText[next])) ++next;
  const uint8_t b = t.SourceText[next];
  if (next >= t.SourceLength || b == '\n' || b == '\f') Append(t, kSoftHyphenMark);
}

// The soft hyphen written last goes where it ends no word, and with it any
// blank it stood after, so that no space is left before a line end.
void DropSoftHyphen(WorkingTexts& t) {
  --t.TargetLength;
  t.TargetLength = TrimmedEnd<IsSpace>(t.TargetText, t.TargetText + t.TargetLength) - t.TargetText;
}

// At the line feed or form feed at the cursor, after a soft hyphen written
// last: the word goes on with the next line's first letter whatever the
// line's indent. Before an empty line the hyphen goes and the line break
// is decided as any other; before a page footer it waits for the page
// break, which drops the footer. False when the line break is still to be
// decided.
bool ContinueAfterSoftHyphen(WorkingTexts& t) {
  if (!LastIs(t, kSoftHyphenMark)) return false;
  int64_t footer = t.Cursor + 1;
  while (footer < t.SourceLength && IsFooterByte(t.SourceText[footer])) ++footer;
  if (t.SourceText[t.Cursor] == '\n' && t.SourceText[footer] == '\f') return true;
  int64_t next = t.Cursor + 1;
  while (IsBlank(t.SourceText[next])) ++next;
  if (next >= t.SourceLength || t.SourceText[next] == '\n') {
    DropSoftHyphen(t);
    return false;
  }
  --t.TargetLength;
  t.Cursor = next - 1;
  return true;
}

// The line just ended at the last line feed written, its end kept by the
// line's `mark`, from a source line of `source_length` bytes: recorded as
// verse, a speaker's name or a list item. A line whose end was kept for
// another reason (the prose before a poem), a line longer than its source
// line (the lines of a paragraph joined) or than a line of verse ever is,
// is a paragraph, and is not recorded; nor is a line without a letter.
void RecordKeptLine(WorkingTexts& t, LayoutState& state, uint8_t mark, int64_t source_length) {
  const int64_t longest = source_length < kLongestKeptLine ? source_length : kLongestKeptLine;
  const int64_t end = t.TargetLength - 1;
  int64_t start = end;
  while (start > 0 && t.TargetText[start - 1] != '\n' && end - start <= longest) --start;
  if (end - start > longest) return;
  // A line of signs alone (a row of dots, a number) is no line of verse.
  bool letters = false;
  for (int64_t i = start; i < end && !letters; ++i) letters = IsLetter(t.TargetText[i]);
  if (!letters) return;
  if (!(mark & (kMarkSpeaker | kMarkListItem | kMarkVerse))) return;
  const LineRole role = (mark & kMarkSpeaker)    ? LineRole::kSpeaker
                        : (mark & kMarkListItem) ? LineRole::kListItem
                                                 : LineRole::kVerse;
  RecordAt(t, start, role);
  state.after_kept_line = t.TargetLength;
}

void HandleLineBreak(WorkingTexts& t, LayoutState& state) {
  t.TargetLength = TrimmedEnd<IsSpace>(t.TargetText, t.TargetText + t.TargetLength) - t.TargetText;
  const int64_t line_feed = t.Cursor;
  if (ContinueAfterSoftHyphen(t)) {
    state.line_start = line_feed + 1;
    ++state.line;
    return;
  }
  const uint8_t mark = state.book->marks.At(state.line);
  const bool flush_end = state.book->flush && EndsFlushParagraph(t, state);
  const bool ends_paragraph = state.book->paragraph_a_line || (mark & kMarkEnds) || flush_end;
  state.page_ends_paragraph = flush_end && t.SourceText[t.Cursor + 1] == '\f';
  const int64_t source_length = t.Cursor - state.line_start;
  state.line_start = t.Cursor + 1;
  ++state.line;
  DecideLineBreakAsLaidOut(t, state, ends_paragraph);
  if ((mark & kMarkEnds) && !(mark & kMarkStarHeading) && !state.book->paragraph_a_line &&
      LastIs(t, '\n')) {
    RecordKeptLine(t, state, mark, source_length);
  }
  // Between stanzas one empty line stays, and ends the stanza of the kept
  // line before it.
  if ((mark & kMarkStanza) && LastIs(t, '\n') && !Last2Is(t, '\n') && t.TargetLength >= 2) {
    Append(t, '\n');
  }
  if ((mark & kMarkStanza) && state.after_kept_line == t.TargetLength - 1 && Last2Is(t, '\n') &&
      t.Record.count > 0) {
    t.Record.entries[t.Record.count - 1].ends_stanza = true;
  }
}

// Page break: the page footer (page number and the like) goes, and the next
// page continues the text, or follows the page's footnotes after an empty line.
void HandlePageBreak(WorkingTexts& t, LayoutState& state) {
  state.line_start = t.Cursor + 1;
  // The flush rule's word is for this page break alone, whichever way it goes.
  const bool page_ends_paragraph = state.page_ends_paragraph;
  state.page_ends_paragraph = false;
  if (NothingWritten(t)) return;
  while (!NothingWritten(t) && IsFooterByte(t.TargetText[t.TargetLength - 1])) --t.TargetLength;
  ForgetTakenBack(t);
  if (ContinueAfterSoftHyphen(t)) return;
  if (!state.footnotes_open) {
    DecideLineBreakAsLaidOut(t, state, state.book->paragraph_a_line || page_ends_paragraph);
    return;
  }
  if (!NothingWritten(t)) {
    Append(t, '\n');
    Append(t, '\n');
  }
  state.footnotes_open = false;
}

}  // namespace

void NormalizeLayout(WorkingTexts& texts) {
  // The page numbers go first, out of the source this pass alone reads, so
  // that the layout is decided and read without them.
  texts.SourceLength = texts.Cursor + DropPageNumbers(texts.SourceText + texts.Cursor,
                                                     texts.SourceLength - texts.Cursor);
  NormalizeLayoutAs(texts, DecideBookLayout(texts.SourceText + texts.Cursor,
                                            texts.SourceLength - texts.Cursor));
}

void NormalizeLayoutAs(WorkingTexts& texts, const BookLayout& book) {
  LayoutState state;
  state.book = &book;
  ClearRecord(texts.Record);
  state.line_start = texts.Cursor;
  while (!PassMustStop(texts) && texts.Cursor < texts.SourceLength) {
    CopyPlainBytes(texts);
    if (texts.Cursor >= texts.SourceLength) break;
    const uint8_t cur = texts.SourceText[texts.Cursor];
    // A stretch ends before the byte of another rule, or after its last byte.
    if (!kLayout.other_rule[cur]) continue;
    if (!TargetHasRoom(texts, kMostWrittenForAByte)) break;
    if (cur == '\n') {
      HandleLineBreak(texts, state);
    } else if (cur == '\f') {
      HandlePageBreak(texts, state);
    } else if (cur == '*') {
      HandleFootnote(texts, state);
      Append(texts, cur);
    } else if (cur == kSoftHyphenMark) {
      HandleSoftHyphen(texts);
    }
    ++texts.Cursor;
  }
  // A soft hyphen at the text's end ends no word.
  if (LastIs(texts, kSoftHyphenMark)) DropSoftHyphen(texts);
  RecordLinesFromOffsets(texts.Record, texts.TargetText, texts.TargetLength);
}

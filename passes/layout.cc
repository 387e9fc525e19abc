// Layout normalisation: a text laid out for printing becomes
// running text with one paragraph per line. One byte at a time, looking back
// only at what has been written and ahead only at the next two bytes and, for
// a "*" that begins a paragraph, at the rest of its source line.
#include "passes/layout.h"

#include <cstdint>

#include "charset/tables.h"
#include "driver/buffers.h"
#include "driver/globals.h"
#include "passes/fast_paths.h"

namespace {

// Set when a footnote paragraph begins, cleared at the next form feed.
bool FootnotesOpen = false;

// Where the last search of the Footnote rule stopped: the first letter or line
// end at or after the "*" it started from (SourceLength when neither). A later
// "*" below it lies on the same stretch without a letter, so the answer is
// the same and the search is not repeated: the pass stays linear on a line
// of many paragraph-starting "*" with no letter (a pattern made of "\f  *").
int64_t LineSearchStop = -1;

constexpr int kSeparatorLength = 14;

constexpr bool IsBlank(uint8_t b) { return b == ' ' || b == '\t'; }

constexpr bool IsPunctuation(uint8_t b) {
  return b == '!' || b == ',' || b == '.' || b == ':' || b == ';' || b == '?';
}

// The bytes around the cursor. Cursor is below SourceLength and SourceText holds a
// NUL at SourceLength, so next1 is always there; next2 is read only after
// next1 was seen to be a blank or "_", that is not the NUL.
uint8_t Next1() { return SourceText[Cursor + 1]; }
uint8_t Next2() { return SourceText[Cursor + 2]; }

bool NothingWritten() { return TargetLength == 0; }
bool LastIs(uint8_t b) { return TargetLength >= 1 && TargetText[TargetLength - 1] == b; }
bool Last2Is(uint8_t b) { return TargetLength >= 2 && TargetText[TargetLength - 2] == b; }
void RemoveLast() { --TargetLength; }

// Skips the blanks after the byte at Cursor: the loop's increment then lands
// on the first byte that is not a blank.
void SkipFollowingBlanks() {
  while (IsBlank(Next1())) ++Cursor;
}

// Blank: at most one space, and none at the start of the text or of a line,
// or after a "^".
void HandleBlank() {
  if (NothingWritten() || LastIs(' ') || LastIs(kHyphenMark) || LastIs('\n')) return;
  AppendToTarget(' ');
}

// Punctuation: a space after the mark when a letter or "-" follows directly.
void HandlePunctuation(uint8_t mark) {
  AppendToTarget(mark);
  const uint8_t next1 = Next1();
  if (next1 == '-' || IsLetter(next1)) AppendToTarget(' ');
}

// Whether the source from Cursor to the end of its line holds a letter.
bool SourceLineHoldsLetter() {
  if (Cursor > LineSearchStop) {
    LineSearchStop = Cursor;
    while (LineSearchStop < SourceLength && SourceText[LineSearchStop] != '\n' &&
           !IsLetter(SourceText[LineSearchStop])) {
      ++LineSearchStop;
    }
  }
  return LineSearchStop < SourceLength && IsLetter(SourceText[LineSearchStop]);
}

// Footnote, for the "*" at Cursor before it is copied: a paragraph that begins
// with "*" and has a letter on its line is a footnote, and the first of a page
// gets the separator line.
void HandleFootnote() {
  const bool begins = TargetLength > 2 && LastIs('\n') && !Last2Is('_') &&
                      SourceLineHoldsLetter();
  if (!begins) return;
  if (!FootnotesOpen) {
    while (TargetLength > 1 && (LastIs('\n') || LastIs(' '))) RemoveLast();
    AppendToTarget('\n');
    for (int i = 0; i < kSeparatorLength; ++i) AppendToTarget('_');
    AppendToTarget('\n');
  }
  FootnotesOpen = true;
}

// The line-break decision, shared by Line break and Page break, with next1
// and next2 the two bytes after the line feed or form feed at Cursor.
void DecideLineBreak() {
  const uint8_t next1 = Next1();
  // 1: an empty line, or a line that begins with "__", follows.
  if (next1 == '\n' || (next1 == '_' && Next2() == '_')) {
    if (!NothingWritten()) AppendToTarget('\n');
    return;
  }
  // 2: a line of blanks or an indented line follows.
  if (IsBlank(next1) && (Next2() == '\n' || IsBlank(Next2()))) {
    if (!NothingWritten()) AppendToTarget('\n');
    SkipFollowingBlanks();
    return;
  }
  // 3: the word broken at the "^" goes on directly with the next line.
  if (LastIs(kHyphenMark)) {
    RemoveLast();
    if (IsBlank(next1)) ++Cursor;
    return;
  }
  // 4: a hyphen after a letter becomes the mark, for dehyphenation to decide.
  if (LastIs('-') && TargetLength >= 2 && IsLetter(TargetText[TargetLength - 2])) {
    TargetText[TargetLength - 1] = kHyphenMark;
    return;
  }
  // 5: the lines are joined with a space.
  if (!NothingWritten() && !LastIs('\n')) AppendToTarget(' ');
}

void HandleLineBreak() {
  while (LastIs(' ')) RemoveLast();
  DecideLineBreak();
}

// What a page footer is made of: line feeds, spaces, digits, "*", "/" and
// the backslash.
bool IsFooterByte(uint8_t b) {
  return b == '\n' || b == ' ' || IsDigit(b) || b == '*' || b == '/' || b == '\\';
}

// Page break: the page footer (page number and the like) goes, and the next
// page continues the text, or follows the page's footnotes after an empty line.
void HandlePageBreak() {
  if (NothingWritten()) return;
  while (!NothingWritten() && IsFooterByte(TargetText[TargetLength - 1])) RemoveLast();
  if (!FootnotesOpen) {
    DecideLineBreak();
    return;
  }
  if (!NothingWritten()) {
    AppendToTarget('\n');
    AppendToTarget('\n');
  }
  FootnotesOpen = false;
}

// --- Fast path: Blank, Punctuation and Copy over a run of bytes ---
//
// The three rules that look back only at the last byte written and ahead
// only at next1, taken by table over the bytes up to the next line feed,
// form feed or "*", with the last byte kept at hand rather than read back.

struct LayoutTables {
  bool other_rule[256];           // a line feed, a form feed or "*"
  uint8_t image[256];             // what Blank, Punctuation or Copy writes
  uint8_t written_always[256];    // 1 but for a blank, which Blank may drop
  uint8_t space_may_follow[256];  // Blank: a space may come after this byte
  uint8_t mark[256];              // 1 for a punctuation mark
  uint8_t space_after_mark[256];  // Punctuation: next1 that gets a space before it
};

constexpr LayoutTables MakeLayoutTables() {
  LayoutTables tables{};
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    tables.other_rule[b] = b == '\n' || b == '\f' || b == '*';
    tables.image[b] = IsBlank(byte) ? ' ' : byte;
    tables.written_always[b] = !IsBlank(byte);
    tables.space_may_follow[b] = !IsBlank(byte) && b != kHyphenMark && b != '\n';
    tables.mark[b] = IsPunctuation(byte);
    const char c = kCharClass[b];
    tables.space_after_mark[b] = b == '-' || c == 'R' || c == 'A' || c == 'X';
  }
  return tables;
}

constexpr LayoutTables kLayout = MakeLayoutTables();

// Takes the bytes from Cursor up to the first that another rule handles, as
// far as the room already made goes (each byte writes at most two). The
// kind of the next byte is too irregular to guess, so no branch follows it:
// every byte is stored and counted or not.
//
// Blank asks for the last byte written. Within the run that is the byte
// before in the source, or stands in for it: after a blank it is a space or
// one of the bytes that stopped the blank ("^", a line feed), after a mark
// the mark itself (a blank gets no space before it), after any other byte
// that byte. The first byte of the run looks at what is written.
void CopyRunOfPlainBytes() {
  if (NothingWritten()) return;
  int64_t room = (static_cast<int64_t>(TargetCapacity) - 1 - TargetLength) / 2;
  if (room > kFastRunBytes) room = kFastRunBytes;
  const int64_t end = SourceLength - Cursor > room ? Cursor + room : SourceLength;
  const uint8_t* in = SourceText;
  uint8_t* out = TargetText;
  int64_t written = TargetLength;
  uint8_t before = out[written - 1];
  int64_t i = Cursor;
  for (; i < end; ++i) {
    const uint8_t b = in[i];
    if (kLayout.other_rule[b]) break;
    // Blank, Copy, and the mark of Punctuation.
    out[written] = kLayout.image[b];
    written += kLayout.written_always[b] | kLayout.space_may_follow[before];
    // The space after a mark; next1 is there, as the source ends with a NUL.
    out[written] = ' ';
    written += kLayout.mark[b] & kLayout.space_after_mark[in[i + 1]];
    before = b;
  }
  TargetLength = written;
  Cursor = i;
}

}  // namespace

void NormalizeLayout() {
  FootnotesOpen = false;
  LineSearchStop = -1;
  while (!PassMustStop() && Cursor < SourceLength) {
    if (FastPathsOn) {
      CopyRunOfPlainBytes();
      if (Cursor >= SourceLength) break;
    }
    const uint8_t cur = SourceText[Cursor];
    if (IsBlank(cur)) {
      HandleBlank();
    } else if (cur == '\n') {
      HandleLineBreak();
    } else if (cur == '\f') {
      HandlePageBreak();
    } else if (IsPunctuation(cur)) {
      HandlePunctuation(cur);
    } else if (cur == '*') {
      HandleFootnote();
      AppendToTarget(cur);
    } else {
      AppendToTarget(cur);
    }
    ++Cursor;
  }
}

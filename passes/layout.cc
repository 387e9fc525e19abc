// Layout normalisation: a text laid out for printing becomes
// running text with one paragraph per line. One byte at a time, looking back
// only at what has been written and ahead only at the next two bytes and, for
// a "*" that begins a paragraph, at the rest of its source line.
#include "passes/layout.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "charset/tables.h"
#include "charset/word_bytes.h"
#include "driver/buffers.h"
#include "driver/globals.h"
#include "passes/fast_paths.h"
#include "platform/worker_thread.h"

namespace {

// What one run of the rules works on: the source it reads from `cursor` up
// to `end`, the text it writes, and what the rules carry from byte to byte.
// The pass is one run over the whole source into the target; on a big book
// a second thread may take the second half as a run of its own.
struct LayoutRun {
  const uint8_t* source;
  int64_t source_length;  // a NUL stands there
  int64_t cursor;
  int64_t end;
  uint8_t* target;
  int64_t length;
  std::size_t capacity;
  // Set when a footnote paragraph begins, cleared at the next form feed.
  bool footnotes_open = false;
  // Where the last search of the Footnote rule stopped: the first letter or
  // line end at or after the "*" it started from (source_length when
  // neither). A later "*" below it lies on the same stretch without a
  // letter, so the answer is the same and the search is not repeated: the
  // pass stays linear on a line of many paragraph-starting "*" with no
  // letter (a pattern made of "\f  *").
  int64_t line_search_stop = -1;
  // A second half's text begins with bytes standing in for the end of the
  // first half's: the rules may read them, and the run notes when they
  // would take any away.
  int64_t floor = 0;
  bool below_floor = false;
  bool out_of_memory = false;
  // While the halves share the target, each has a fixed part of it: a run
  // that cannot grow stops before a byte whose rule might not fit.
  bool fixed_room = false;
  bool out_of_room = false;
};

constexpr int kSeparatorLength = 14;

constexpr bool IsBlank(uint8_t b) { return b == ' ' || b == '\t'; }

constexpr bool IsPunctuation(uint8_t b) {
  return b == '!' || b == ',' || b == '.' || b == ':' || b == ';' || b == '?';
}

bool MustStop(const LayoutRun& run) {
  return StopRequested || run.out_of_memory || run.out_of_room;
}

// The bytes around the cursor. The cursor is below source_length and the
// source holds a NUL there, so next1 is always there; next2 is read only
// after next1 was seen to be a blank or "_", that is not the NUL.
uint8_t Next1(const LayoutRun& run) { return run.source[run.cursor + 1]; }
uint8_t Next2(const LayoutRun& run) { return run.source[run.cursor + 2]; }

bool NothingWritten(const LayoutRun& run) { return run.length == 0; }
bool LastIs(const LayoutRun& run, uint8_t b) {
  return run.length >= 1 && run.target[run.length - 1] == b;
}
bool Last2Is(const LayoutRun& run, uint8_t b) {
  return run.length >= 2 && run.target[run.length - 2] == b;
}

void RemoveLast(LayoutRun& run) {
  --run.length;
  if (run.length < run.floor) run.below_floor = true;
}

// Room for `extra` more bytes and a NUL; a run that cannot have it stops.
bool HasRoom(LayoutRun& run, std::size_t extra) {
  if (static_cast<std::size_t>(run.length) + extra < run.capacity) return true;
  if (run.fixed_room) {
    run.out_of_room = true;
  } else if (!GrowText(&run.target, &run.capacity, run.length, extra)) {
    run.out_of_memory = true;
  }
  return !run.out_of_memory && !run.out_of_room;
}

void Append(LayoutRun& run, uint8_t b) {
  if (HasRoom(run, 1)) run.target[run.length++] = b;
}

// Skips the blanks after the byte at the cursor: the loop's increment then
// lands on the first byte that is not a blank.
void SkipFollowingBlanks(LayoutRun& run) {
  while (IsBlank(Next1(run))) ++run.cursor;
}

// Blank: at most one space, and none at the start of the text or of a line,
// or after a "^".
void HandleBlank(LayoutRun& run) {
  if (NothingWritten(run) || LastIs(run, ' ') || LastIs(run, kHyphenMark) || LastIs(run, '\n')) {
    return;
  }
  Append(run, ' ');
}

// Punctuation: a space after the mark when a letter or "-" follows directly.
void HandlePunctuation(LayoutRun& run, uint8_t mark) {
  Append(run, mark);
  const uint8_t next1 = Next1(run);
  if (next1 == '-' || IsLetter(next1)) Append(run, ' ');
}

// Whether the source from the cursor to the end of its line holds a letter.
bool SourceLineHoldsLetter(LayoutRun& run) {
  int64_t& stop = run.line_search_stop;
  if (run.cursor > stop) {
    stop = run.cursor;
    while (stop < run.source_length && run.source[stop] != '\n' && !IsLetter(run.source[stop])) {
      ++stop;
    }
  }
  return stop < run.source_length && IsLetter(run.source[stop]);
}

// Footnote, for the "*" at the cursor before it is copied: a paragraph that
// begins with "*" and has a letter on its line is a footnote, and the first
// of a page gets the separator line.
void HandleFootnote(LayoutRun& run) {
  const bool begins = run.length > 2 && LastIs(run, '\n') && !Last2Is(run, '_') &&
                      SourceLineHoldsLetter(run);
  if (!begins) return;
  if (!run.footnotes_open) {
    while (run.length > 1 && (LastIs(run, '\n') || LastIs(run, ' '))) RemoveLast(run);
    Append(run, '\n');
    for (int i = 0; i < kSeparatorLength; ++i) Append(run, '_');
    Append(run, '\n');
  }
  run.footnotes_open = true;
}

// The line-break decision, shared by Line break and Page break, with next1
// and next2 the two bytes after the line feed or form feed at the cursor.
void DecideLineBreak(LayoutRun& run) {
  const uint8_t next1 = Next1(run);
  // 1: an empty line, or a line that begins with "__", follows.
  if (next1 == '\n' || (next1 == '_' && Next2(run) == '_')) {
    if (!NothingWritten(run)) Append(run, '\n');
    return;
  }
  // 2: a line of blanks or an indented line follows.
  if (IsBlank(next1) && (Next2(run) == '\n' || IsBlank(Next2(run)))) {
    if (!NothingWritten(run)) Append(run, '\n');
    SkipFollowingBlanks(run);
    return;
  }
  // 3: the word broken at the "^" goes on directly with the next line.
  if (LastIs(run, kHyphenMark)) {
    RemoveLast(run);
    if (IsBlank(next1)) ++run.cursor;
    return;
  }
  // 4: a hyphen after a letter becomes the mark, for dehyphenation to decide.
  if (LastIs(run, '-') && run.length >= 2 && IsLetter(run.target[run.length - 2])) {
    run.target[run.length - 1] = kHyphenMark;
    return;
  }
  // 5: the lines are joined with a space.
  if (!NothingWritten(run) && !LastIs(run, '\n')) Append(run, ' ');
}

void HandleLineBreak(LayoutRun& run) {
  while (LastIs(run, ' ')) RemoveLast(run);
  DecideLineBreak(run);
}

// What a page footer is made of: line feeds, spaces, digits, "*", "/" and
// the backslash.
bool IsFooterByte(uint8_t b) {
  return b == '\n' || b == ' ' || IsDigit(b) || b == '*' || b == '/' || b == '\\';
}

// Page break: the page footer (page number and the like) goes, and the next
// page continues the text, or follows the page's footnotes after an empty line.
void HandlePageBreak(LayoutRun& run) {
  if (NothingWritten(run)) return;
  while (!NothingWritten(run) && IsFooterByte(run.target[run.length - 1])) RemoveLast(run);
  if (!run.footnotes_open) {
    DecideLineBreak(run);
    return;
  }
  if (!NothingWritten(run)) {
    Append(run, '\n');
    Append(run, '\n');
  }
  run.footnotes_open = false;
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

// Sixteen bytes at once, from `in`: how many from the first the three
// rules write as they stand, given that the byte before each is the
// source's (in[-1] for the first) and reading in[16] for the last. Written,
// all sixteen go to `out`. A byte is written as it stands unless it is a
// line feed, a form feed or "*" (another rule's), a tab (written as a
// space), a space after a blank or a mark "^" (dropped), or a punctuation
// mark before a letter or "-" (a space added).
#if defined(__SSE2__)
constexpr bool kPlainBlocks = true;

int64_t CopyPlainBlock(const uint8_t* in, uint8_t* out) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in - 1));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
  const auto is = [](__m128i lanes, char value) {
    return _mm_cmpeq_epi8(lanes, _mm_set1_epi8(value));
  };
  const auto either = [](__m128i a, __m128i b) { return _mm_or_si128(a, b); };
  const __m128i other = either(either(is(bytes, '\n'), is(bytes, '\f')),
                               either(is(bytes, '*'), is(bytes, '\t')));
  const __m128i dropped =
      _mm_and_si128(is(bytes, ' '), either(either(is(before, ' '), is(before, '\t')),
                                           is(before, static_cast<char>(kHyphenMark))));
  const __m128i mark = either(either(either(is(bytes, '!'), is(bytes, ',')), is(bytes, '.')),
                              either(either(is(bytes, ':'), is(bytes, ';')), is(bytes, '?')));
  // A letter or "-": an in-word byte but a digit or "'".
  const uint32_t next_spaced =
      InWordMask(in + 1) & ~static_cast<uint32_t>(_mm_movemask_epi8(
                               either(BytesInRange(next, '0', '9'), is(next, '\''))));
  const uint32_t taken = static_cast<uint32_t>(_mm_movemask_epi8(either(other, dropped))) |
                         (static_cast<uint32_t>(_mm_movemask_epi8(mark)) & next_spaced);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  return taken == 0 ? 16 : LowestSetBit(taken);
}
#else
constexpr bool kPlainBlocks = false;

int64_t CopyPlainBlock(const uint8_t*, uint8_t*) { return 0; }
#endif

// Takes the bytes from the cursor up to the first that another rule
// handles, as far as the room already made goes (each byte writes at most
// two). The kind of the next byte is too irregular to guess, so no branch
// follows it: every byte is stored and counted or not.
//
// Blank asks for the last byte written. Within the run that is the byte
// before in the source, or stands in for it: after a blank it is a space or
// one of the bytes that stopped the blank ("^", a line feed), after a mark
// the mark itself (a blank gets no space before it), after any other byte
// that byte. The first byte of the run looks at what is written; after it,
// blocks of sixteen that the rules write as they stand go at once.
void CopyRunOfPlainBytes(LayoutRun& run) {
  if (NothingWritten(run)) return;
  int64_t room = (static_cast<int64_t>(run.capacity) - 1 - run.length) / 2;
  if (room > kFastRunBytes) room = kFastRunBytes;
  const int64_t end = run.end - run.cursor > room ? run.cursor + room : run.end;
  const uint8_t* in = run.source;
  uint8_t* out = run.target;
  int64_t written = run.length;
  uint8_t before = out[written - 1];
  int64_t i = run.cursor;
  while (i < end) {
    const uint8_t b = in[i];
    if (kLayout.other_rule[b]) break;
    // Blank, Copy, and the mark of Punctuation.
    out[written] = kLayout.image[b];
    written += kLayout.written_always[b] | kLayout.space_may_follow[before];
    // The space after a mark; next1 is there, as the source ends with a NUL.
    out[written] = ' ';
    written += kLayout.mark[b] & kLayout.space_after_mark[in[i + 1]];
    ++i;
    // A block writes all sixteen bytes: there is room, as no byte before
    // it took more than its two.
    while (kPlainBlocks && end - i >= 16) {
      const int64_t copied = CopyPlainBlock(in + i, out + written);
      i += copied;
      written += copied;
      if (copied < 16) break;
    }
    before = in[i - 1];
  }
  run.length = written;
  run.cursor = i;
}

// The most one byte's rule writes: a footnote's separator line, between
// line feeds, and its "*".
constexpr int64_t kMostWrittenForAByte = 2 + kSeparatorLength + 1;

// The rules, a byte at a time from the cursor to the run's end.
void RunRules(LayoutRun& run) {
  while (!MustStop(run) && run.cursor < run.end) {
    if (run.fixed_room &&
        run.length + kMostWrittenForAByte >= static_cast<int64_t>(run.capacity)) {
      run.out_of_room = true;
      break;
    }
    if (FastPathsOn) {
      CopyRunOfPlainBytes(run);
      if (run.cursor >= run.end) break;
    }
    const uint8_t cur = run.source[run.cursor];
    if (IsBlank(cur)) {
      HandleBlank(run);
    } else if (cur == '\n') {
      HandleLineBreak(run);
    } else if (cur == '\f') {
      HandlePageBreak(run);
    } else if (IsPunctuation(cur)) {
      HandlePunctuation(run, cur);
    } else if (cur == '*') {
      HandleFootnote(run);
      Append(run, cur);
    } else {
      Append(run, cur);
    }
    ++run.cursor;
  }
}

// --- Fast path: the second half of the text on a second thread ---
//
// The second half begins at the first indented line from the middle on:
// the line feed before it ends the first half's text with a line feed
// (rule 2). From there the rules read no further back than the last two
// bytes written, and the one rule that reads the second of them (a
// footnote's start, where "more than two bytes written" and "no "_" before
// the line feed" are asked too) takes that line feed away first unless a
// footnote block is already open, when it changes nothing. So a second
// thread runs the rules over the second half into the far part of the
// target, begun with stand-ins for the first half's last bytes, while this
// one runs the first half into the near part (the memory is the loaded
// file's, already touched: new pages are dear). When the first half ends
// with a line feed and no footnote block open, and the second took none of
// the stand-ins away and had room enough, its text is moved down to follow
// the first's; else this thread goes on over the second half itself.

// Stand-ins for the end of the first half's text: three bytes, so that
// "more than two bytes written" holds, the last a line feed.
constexpr uint8_t kFirstHalfEnd[] = {'x', 'x', '\n'};
constexpr int64_t kFirstHalfEndLength = sizeof kFirstHalfEnd;

// Where the second half begins: the first byte that is no blank after a
// line feed followed by two blanks, or by a blank and a line feed, from the
// middle on; the end when the text is too short to split, or has none.
int64_t SecondHalfOfLayout(const LayoutRun& whole) {
  const int64_t length = whole.end;
  if (!FastPathsOn || length - whole.cursor < SplitTextsFrom || length < 4) return length;
  const uint8_t* text = whole.source;
  int64_t at = whole.cursor + (length - whole.cursor) / 2;
  while (at + 2 < length) {
    const void* feed = std::memchr(text + at, '\n', static_cast<std::size_t>(length - 2 - at));
    if (feed == nullptr) return length;
    at = static_cast<const uint8_t*>(feed) - text;
    if (IsBlank(text[at + 1]) && (text[at + 2] == '\n' || IsBlank(text[at + 2]))) {
      int64_t start = at + 1;
      while (start < length && IsBlank(text[start])) ++start;
      return start;
    }
    ++at;
  }
  return length;
}

void RunSecondHalf(void* run) { RunRules(*static_cast<LayoutRun*>(run)); }

// Whether the second half's text follows the first's as it stands.
bool HalvesJoin(const LayoutRun& first, const LayoutRun& second) {
  return first.cursor == first.end && !first.out_of_memory && !first.footnotes_open &&
         LastIs(first, '\n') && second.cursor == second.end && !second.below_floor;
}

}  // namespace

void NormalizeLayout() {
  LayoutRun first{SourceText, SourceLength, Cursor, SourceLength, TargetText, TargetLength,
                  TargetCapacity};
  first.out_of_memory = MemoryExhausted;
  const int64_t split = SecondHalfOfLayout(first);
  // The halves share the target: the first takes it up to `second_start`,
  // each with room for its own bytes and half of what is left over.
  const int64_t spare = static_cast<int64_t>(TargetCapacity) - TargetLength - SourceLength + Cursor;
  LayoutRun second{SourceText, SourceLength, split, SourceLength, nullptr, 0, 0};
  WorkerThread worker;
  bool started = false;
  if (split < SourceLength && spare >= 4 * kMostWrittenForAByte && !MemoryExhausted) {
    const int64_t second_start = TargetLength + (split - Cursor) + spare / 2;
    second.target = TargetText + second_start;
    second.capacity = TargetCapacity - static_cast<std::size_t>(second_start);
    second.fixed_room = true;
    second.floor = kFirstHalfEndLength;
    std::memcpy(second.target, kFirstHalfEnd, kFirstHalfEndLength);
    second.length = kFirstHalfEndLength;
    started = StartWorkerThread(&worker, RunSecondHalf, &second);
    first.capacity = static_cast<std::size_t>(second_start);
  }
  if (started) {
    first.end = split;
    first.fixed_room = true;
    RunRules(first);
    JoinWorkerThread(&worker);
    if (HalvesJoin(first, second)) {
      const int64_t taken = second.length - kFirstHalfEndLength;
      std::memmove(first.target + first.length, second.target + kFirstHalfEndLength,
                   static_cast<std::size_t>(taken));
      first.length += taken;
      first.cursor = second.cursor;
    }
    // Else this thread takes the second half too.
  }
  first.end = SourceLength;
  first.capacity = TargetCapacity;
  first.fixed_room = false;
  first.out_of_room = false;
  RunRules(first);
  TargetText = first.target;
  TargetCapacity = first.capacity;
  TargetLength = first.length;
  Cursor = first.cursor;
  if (first.out_of_memory) MemoryExhausted = true;
}

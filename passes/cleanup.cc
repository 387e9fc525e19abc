#include "passes/cleanup.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "charset/cp866.h"
#include "charset/tables.h"
#include "driver/buffers.h"
#include "passes/fast_paths.h"
#include "passes/headings.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/worker_thread.h"

namespace {

constexpr auto kCleaningMessage =
    Cp866("\nУдаление мусора и корректировка знаков препинания...");

// The letters the corrections look for, as their exact cp866 bytes.
constexpr uint8_t kCapitalEs = 0x91;  // "С"
constexpr uint8_t kCapitalDe = 0x84;  // "Д"
constexpr uint8_t kSmallA = 0xA0;     // "а"
constexpr uint8_t kSmallTe = 0xE2;    // "т"
constexpr uint8_t kSmallEr = 0xE0;    // "р"
constexpr uint8_t kSmallE = 0xED;     // "э"
constexpr uint8_t kSmallEn = 0xAD;    // "н"
constexpr uint8_t kSmallYe = 0xA5;    // "е"
constexpr uint8_t kSmallPe = 0xAF;    // "п"
constexpr uint8_t kSmallDe = 0xA4;    // "д"
constexpr uint8_t kSmallKa = 0xAA;    // "к"

// Room for `length` bytes and a NUL; a long line doubles the room so that it
// is gathered in few steps. A failure ends the pass.
bool MakeRoom(bool (*grow)(std::size_t), std::size_t capacity, std::size_t length) {
  if (length < capacity) return true;
  const std::size_t doubled = 2 * capacity;
  if ((doubled > length && grow(doubled)) || grow(length + 1)) return true;
  MemoryExhausted = true;
  return false;
}

bool MakeRoomInLineIn(std::size_t length) {
  return MakeRoom(GrowLineIn, LineInCapacity, length);
}

// Trailing spaces go, leading ones and runs of spaces shrink to nothing and
// to one space, in the `length` bytes at `line` (with room for one more).
// Returns the length of what is left, NUL-terminated.
std::size_t TrimSpaces(uint8_t* const line, std::size_t length) {
  while (length > 0 && line[length - 1] == ' ') --length;
  line[length] = 0;
  // Every byte is stored and counted unless it is a space after a space or
  // at the start; no branch on the byte, whose kind is hard to predict.
  std::size_t kept = 0;
  bool after_space = true;
  for (std::size_t i = 0; i < length; ++i) {
    const uint8_t b = line[i];
    const bool space = b == ' ';
    line[kept] = b;
    kept += !(space && after_space);
    after_space = space;
  }
  line[kept] = 0;
  return kept;
}

bool IsSentenceEnd(uint8_t b) { return b == '.' || b == '!' || b == '?'; }

bool IsPunctuationBeforeDash(uint8_t b) {
  return b == ',' || b == '.' || b == '!' || b == ':' || b == '?';
}

// The last letter of «т. е», «т. п», «т. д», «т. к».
bool IsAbbreviationLetter(uint8_t b) {
  return b == kSmallYe || b == kSmallPe || b == kSmallDe || b == kSmallKa;
}

bool IsClosingQuoteOrBracket(uint8_t b) { return b == '"' || b == ')'; }

bool OutputIs(const uint8_t* out, std::size_t written, const char* text) {
  return written == std::strlen(text) && std::memcmp(out, text, written) == 0;
}

// «Стр. N...» with one to three digits N.
bool IsPageNumberWithEllipsis(const uint8_t* out, std::size_t written) {
  if (written < 9 || written > 11) return false;
  if (out[0] != kCapitalEs || out[1] != kSmallTe || out[2] != kSmallEr ||
      out[3] != '.' || out[4] != ' ') {
    return false;
  }
  for (std::size_t i = 5; i < written - 3; ++i) {
    if (!IsDigit(out[i])) return false;
  }
  return out[written - 3] == '.' && out[written - 2] == '.' && out[written - 1] == '.';
}

// --- Fast path: the bytes that no correction takes ---
//
// No correction looks at a current byte other than ".", "-", "," and a
// space, nor at a space after a byte other than a space, a dot, a closing
// quote or bracket: every other byte goes to rule 15 and is kept. Such bytes
// are copied by table, up to the first that a correction may take or the
// end of the line (a NUL or a line feed); the byte before each, copied as it
// was, is the last byte written.

struct LineTables {
  uint8_t stops[256];           // the NUL, and the bytes corrections look at
  uint8_t space[256];
  uint8_t space_may_change[256];  // a space after this byte may be corrected
};

constexpr LineTables MakeLineTables() {
  LineTables tables{};
  for (int b = 0; b < 256; ++b) {
    tables.stops[b] = b == 0 || b == '\n' || b == '.' || b == '-' || b == ',';
    tables.space[b] = b == ' ';
    tables.space_may_change[b] = b == ' ' || b == '.' || b == '"' || b == ')';
  }
  return tables;
}

constexpr LineTables kLine = MakeLineTables();

// Sixteen bytes at once: how many from the first at `in` no correction
// takes, given that the byte before each is the source's (in[-1] for the
// first). Written, all sixteen go to `out`.
#if defined(__SSE2__)
constexpr bool kUncorrectedBlocks = true;

std::size_t CopyUncorrectedBlock(const uint8_t* in, uint8_t* out) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in - 1));
  const auto is = [](__m128i lanes, char value) {
    return _mm_cmpeq_epi8(lanes, _mm_set1_epi8(value));
  };
  const auto either = [](__m128i a, __m128i b) { return _mm_or_si128(a, b); };
  const __m128i stop = either(either(either(is(bytes, 0), is(bytes, '\n')), is(bytes, ',')),
                              either(is(bytes, '.'), is(bytes, '-')));
  const __m128i may_change = either(either(is(before, ' '), is(before, '.')),
                                    either(is(before, '"'), is(before, ')')));
  const __m128i taken = either(stop, _mm_and_si128(is(bytes, ' '), may_change));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  const int mask = _mm_movemask_epi8(taken);
  return mask == 0 ? 16 : static_cast<std::size_t>(LowestSetBit(static_cast<uint64_t>(mask)));
}
#else
constexpr bool kUncorrectedBlocks = false;

std::size_t CopyUncorrectedBlock(const uint8_t*, uint8_t*) { return 0; }
#endif

// Copies from in[*read] on, up to the first byte a correction may take.
// Once one byte is copied, the byte before each next one is the source's
// own, and then blocks of sixteen go at once while they lie whole in the
// line's `length` bytes (the byte after the line, a NUL or a line feed,
// stops the copy; none after it is read) and in the room `out` has for
// twice the line and two bytes.
void CopyUncorrectedBytes(const uint8_t* in, std::size_t length, std::size_t* read, uint8_t* out,
                          std::size_t* written) {
  std::size_t r = *read;
  std::size_t w = *written;
  // Nothing written: a space is kept (no correction drops a first space).
  uint8_t before = w > 0 ? out[w - 1] : 0;
  for (;;) {
    const uint8_t b = in[r];
    if (kLine.stops[b] | (kLine.space[b] & kLine.space_may_change[before])) break;
    out[w++] = b;
    ++r;
    while (kUncorrectedBlocks && r + 16 <= length && w + 16 <= 2 * length + 2) {
      const std::size_t copied = CopyUncorrectedBlock(in + r, out + w);
      r += copied;
      w += copied;
      if (copied < 16) break;
    }
    before = out[w - 1];
  }
  *read = r;
  *written = w;
}

// Rewrites the line `in` of `length` bytes (or up to a NUL before that)
// into `out` by the corrections below, tried in their order, the first that
// applies winning; the byte after the line is a NUL or a line feed. Returns
// the count written. `out` needs twice the room of `in`, plus two bytes.
std::size_t RewriteLine(const uint8_t* in, std::size_t length, uint8_t* out) {
  std::size_t w = 0;
  for (std::size_t r = 0;; ++r) {
    if (FastPathsOn) CopyUncorrectedBytes(in, length, &r, out, &w);
    if (r >= length) break;
    const uint8_t i0 = in[r];
    if (i0 == 0) break;
    const uint8_t i1 = in[r + 1];
    // The k-th byte back from the end of what is written; each correction
    // reads only as far back as its count of written bytes allows.
    const auto o = [out, &w](std::size_t k) { return out[w - k]; };

    if (i0 == '.' && i1 == ' ' && IsPageNumberWithEllipsis(out, w)) {
      // 1: «Стр. 12.... Текст» becomes «Стр. 12. ...Текст».
      out[w - 2] = ' ';
      out[w++] = '.';
      out[w++] = '.';
      ++r;
    } else if (w > 2 && i0 == '.' && o(1) == '.' && o(2) == '.' && IsSentenceEnd(o(3))) {
      // 2: a fourth dot after "...", a third after «!..» or «?..».
    } else if (i0 == '-' && (i1 == '-' || (i1 == ' ' && in[r + 2] == '-'))) {
      // 3: «--», «---», «- -» shrink to their last dash.
      if (i1 == ' ') ++r;
    } else if (w > 1 && i0 == '-' && IsPunctuationBeforeDash(o(1))) {
      // 4: a dash right after punctuation is set off by spaces.
      out[w++] = ' ';
      out[w++] = '-';
      out[w++] = ' ';
    } else if (w > 0 && i0 == ' ' && o(1) == ' ') {
      // 5: no second space.
    } else if (w > 3 && i0 == ' ' && o(1) == '.' && o(2) == '.' && o(3) == '.' &&
               o(4) == '-') {
      // 6: «-... Текст» becomes «- ...Текст».
      out[w - 3] = ' ';
      out[w++] = '.';
    } else if (w == 3 && i0 == ' ' && OutputIs(out, w, "...")) {
      // 7: an ellipsis that opens the line joins the word after it.
    } else if (w > 3 && i0 == '.' && IsAbbreviationLetter(o(1)) && o(2) == ' ' &&
               o(3) == '.' && o(4) == kSmallTe) {
      // 8: «т. е.» becomes «т.е.», likewise «т.п.», «т.д.», «т.к.».
      out[w - 2] = out[w - 1];
      out[w - 1] = '.';
    } else if (w > 3 && i0 == '.' && o(1) == kSmallE && o(2) == ' ' && o(3) == '.' &&
               o(4) == kSmallEn) {
      // 9: «н. э.» becomes «н.э.».
      out[w - 2] = kSmallE;
      out[w - 1] = '.';
    } else if (w > 2 && (i0 == ' ' || i0 == ',' || i0 == '.') &&
               IsClosingQuoteOrBracket(o(1)) && o(2) == ' ' && IsSentenceEnd(o(3))) {
      // 10: the closing quote or bracket moves up to the sentence end.
      out[w - 2] = out[w - 1];
      out[w - 1] = i0;
    } else if (w > 4 && i0 == ' ' && o(1) == '.' && o(2) == '.' && o(3) == '.' &&
               o(4) == '"' && (o(5) == ' ' || o(5) == '(')) {
      // 11: an ellipsis after an opening quote joins the word after it.
    } else if (w == 4 && i0 == ' ' && OutputIs(out, w, "\"...")) {
      // 12: the same at the start of the line.
    } else if (w == 3 && i0 == '.' && out[0] == '-' && out[1] == kCapitalDe &&
               out[2] == kSmallA) {
      // 13: «-Да.» becomes «- Да.».
      out[1] = ' ';
      out[2] = kCapitalDe;
      out[3] = kSmallA;
      out[4] = '.';
      w = 5;
    } else if (w == 5 && i0 == ' ' && OutputIs(out, w, "- ...")) {
      // 14: an ellipsis after the dialogue dash joins the word after it.
    } else {
      // 15: everything else is kept.
      out[w++] = i0;
    }
  }
  out[w] = 0;
  // A line that ends «. "» ends «."» instead.
  if (w > 2 && IsClosingQuoteOrBracket(out[w - 1]) && out[w - 2] == ' ' &&
      IsSentenceEnd(out[w - 3])) {
    out[w - 2] = out[w - 1];
    out[w - 1] = 0;
    --w;
  }
  return w;
}

// The cleaned line and its line feed, but no line feed while nothing has been
// written: empty lines at the start of the text leave no trace.
void AppendLine(const uint8_t* line, std::size_t length) {
  if (!TargetHasRoom(length + 1)) return;
  std::memcpy(TargetText + TargetLength, line, length);
  TargetLength += static_cast<int64_t>(length);
  if (TargetLength != 0) TargetText[TargetLength++] = '\n';
  TargetText[TargetLength] = 0;
}

}  // namespace

void CleanLine() {
  if (MakeRoomInLineIn(static_cast<std::size_t>(LineInLength))) {
    const std::size_t length = TrimSpaces(LineIn, static_cast<std::size_t>(LineInLength));
    // A dash after punctuation becomes three bytes and «-Да.» gains one, so
    // the cleaned line may take twice the room of the trimmed one.
    if (MakeRoom(GrowLineOut, LineOutCapacity, 2 * length + 2)) {
      const std::size_t cleaned = RewriteLine(LineIn, length, LineOut);
      if (IsHeading()) SetHeadingApart();
      if (!MemoryExhausted) AppendLine(LineOut, cleaned);
    }
  }
  LineInLength = 0;
}

namespace {

// Eight bytes at a time, as one number: the high bit of each byte that
// equals `value`, and no other bit.
uint64_t BytesEqual(uint64_t bytes, uint8_t value) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t differ = bytes ^ (0x0101010101010101ull * value);
  return ~(((differ & kLow7) + kLow7) | differ) & ~kLow7;
}

uint64_t LoadEight(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether the space trim would change the line: a space at either end, or
// two together.
bool NeedsSpaceTrim(const uint8_t* line, std::size_t length) {
  if (length == 0) return false;
  if (line[0] == ' ' || line[length - 1] == ' ') return true;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  for (; i + 17 <= length; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i + 1));
    const __m128i pairs = _mm_and_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(next, space));
    if (_mm_movemask_epi8(pairs) != 0) return true;
  }
#endif
  for (; i + 9 <= length; i += 8) {
    // Byte k of the second word is byte k + 1 of the first.
    if ((BytesEqual(LoadEight(line + i), ' ') & BytesEqual(LoadEight(line + i + 1), ' ')) != 0) {
      return true;
    }
  }
  for (; i + 1 < length; ++i) {
    if (line[i] == ' ' && line[i + 1] == ' ') return true;
  }
  return false;
}

// Fast path: CleanLine for a line that the space trim leaves as it is, read
// where it stands in the source instead of gathered in LineIn first.
void CleanLineWhereItStands(const uint8_t* line, std::size_t length) {
  if (MakeRoom(GrowLineOut, LineOutCapacity, 2 * length + 2)) {
    const std::size_t cleaned = RewriteLine(line, length, LineOut);
    if (IsHeading()) SetHeadingApart();
    if (!MemoryExhausted) AppendLine(LineOut, cleaned);
  }
  LineInLength = 0;
}

// --- Fast path: the second half of the text on a second thread ---
//
// Each line is cleaned by itself; only setting a heading apart and appending
// depend on what was written before. So a second thread cleans the lines of
// the text's second half, in order, into a buffer of its own and tells the
// headings among them, while this thread cleans the first half; then this
// one sets apart and appends the second half's lines as it does any line.

struct CleanedLines {
  const uint8_t* text = nullptr;  // the lines to clean, the last maybe without a line feed
  std::size_t length = 0;
  uint8_t* bytes = nullptr;  // the cleaned lines, one after another
  std::size_t used = 0;
  std::size_t capacity = 0;
  uint64_t* lines = nullptr;  // each line's length, times two, plus one for a heading
  std::size_t line_count = 0;
  std::size_t line_capacity = 0;
  uint8_t* trimmed = nullptr;  // a line gathered for its spaces to be trimmed
  std::size_t trimmed_capacity = 0;
  bool failed = false;  // memory ran out
};

// The room PrepareCleanupRoom made, for the next CleanText to take.
struct PreparedRoom {
  uint8_t* bytes = nullptr;
  std::size_t capacity = 0;
};
PreparedRoom prepared_room;

// The room the second half's cleaned lines take at first: seldom longer
// than the half itself.
std::size_t FirstRoomForLines(std::size_t length) { return length + length / 16 + 4096; }

// Room for `size` elements in a buffer of the second thread (which has no
// share in the passes' globals), `first` elements at first: made as text
// buffers are (in large pages when big), since one grown a line at a time
// would be copied again and again, and each of its small pages would cost a
// fault.
template <typename T>
bool HasTextRoom(T** buffer, std::size_t* capacity, std::size_t size, std::size_t first) {
  if (size <= *capacity) return true;
  std::size_t grown = *capacity == 0 ? first : *capacity + *capacity / 2;
  if (grown < size) grown = size;
  uint8_t* bigger = ResizeTextBuffer(reinterpret_cast<uint8_t*>(*buffer), *capacity * sizeof(T),
                                     grown * sizeof(T));
  if (bigger == nullptr) return false;
  *buffer = reinterpret_cast<T*>(bigger);
  *capacity = grown;
  return true;
}

// Cleans every line of the part, as CleanText would: a line that needs its
// spaces trimmed, and the last when no line feed ends it, is trimmed first.
void CleanLinesApart(void* part) {
  CleanedLines& lines = *static_cast<CleanedLines*>(part);
  std::size_t at = 0;
  while (!StopRequested && at < lines.length) {
    const uint8_t* start = lines.text + at;
    const auto* feed = static_cast<const uint8_t*>(std::memchr(start, '\n', lines.length - at));
    const std::size_t count = feed != nullptr ? static_cast<std::size_t>(feed - start) : lines.length - at;
    // The cleaned text is seldom longer than the part, and a book's lines
    // seldom shorter than 32 bytes.
    if (!HasTextRoom(&lines.bytes, &lines.capacity, lines.used + 2 * count + 2,
                     FirstRoomForLines(lines.length)) ||
        !HasTextRoom(&lines.lines, &lines.line_capacity, lines.line_count + 1,
                     lines.length / 32 + 64)) {
      lines.failed = true;
      return;
    }
    const uint8_t* line = start;
    std::size_t length = count;
    if (feed == nullptr || NeedsSpaceTrim(start, count)) {
      if (!HasTextRoom(&lines.trimmed, &lines.trimmed_capacity, count + 1, count + 1)) {
        lines.failed = true;
        return;
      }
      std::memcpy(lines.trimmed, start, count);
      line = lines.trimmed;
      length = TrimSpaces(lines.trimmed, count);
    }
    uint8_t* out = lines.bytes + lines.used;
    const std::size_t cleaned = RewriteLine(line, length, out);
    lines.lines[lines.line_count++] = 2 * uint64_t{cleaned} + IsHeadingLine(out, cleaned);
    lines.used += cleaned;
    at += count + 1;
  }
}

// The second half's lines, set apart and appended in order.
void AppendCleanedLines(const CleanedLines& lines) {
  const uint8_t* line = lines.bytes;
  for (std::size_t i = 0; i < lines.line_count && !PassMustStop(); ++i) {
    const std::size_t length = lines.lines[i] / 2;
    if (lines.lines[i] % 2 != 0) SetHeadingApart();
    if (!MemoryExhausted) AppendLine(line, length);
    line += length;
  }
}

void FreeCleanedLines(CleanedLines* lines) {
  FreeTextBuffer(lines->bytes);
  FreeTextBuffer(reinterpret_cast<uint8_t*>(lines->lines));
  FreeTextBuffer(lines->trimmed);
  *lines = CleanedLines{};
}

// Where the second half begins: after the first line feed from the middle
// on; the end when the text is too short to split, or has none there.
int64_t SecondHalfOfLines() {
  if (!FastPathsOn || SourceLength < SplitTextsFrom || SourceLength < 2) return SourceLength;
  const int64_t middle = SourceLength / 2;
  const void* feed = std::memchr(SourceText + middle, '\n', static_cast<std::size_t>(SourceLength - middle));
  return feed == nullptr ? SourceLength : static_cast<const uint8_t*>(feed) - SourceText + 1;
}

}  // namespace

void CleanText() {
  ConsoleWrite(kCleaningMessage);
  LineInLength = 0;
  TargetLength = 0;
  Cursor = 0;
  // The lines from `end` on, when there are any, are cleaned by a second
  // thread; without one this thread cleans them all.
  int64_t end = SecondHalfOfLines();
  CleanedLines second_half;
  WorkerThread worker;
  if (end < SourceLength) {
    second_half.text = SourceText + end;
    second_half.length = static_cast<std::size_t>(SourceLength - end);
    second_half.bytes = prepared_room.bytes;
    second_half.capacity = prepared_room.capacity;
    prepared_room = PreparedRoom{};
    if (!StartWorkerThread(&worker, CleanLinesApart, &second_half)) end = SourceLength;
  }
  ReleaseCleanupRoom();
  while (!PassMustStop() && Cursor < end) {
    const uint8_t* start = SourceText + Cursor;
    const auto left = static_cast<std::size_t>(end - Cursor);
    const auto* feed = static_cast<const uint8_t*>(std::memchr(start, '\n', left));
    const std::size_t count = feed != nullptr ? static_cast<std::size_t>(feed - start) : left;
    if (FastPathsOn && feed != nullptr && LineInLength == 0 && !NeedsSpaceTrim(start, count)) {
      CleanLineWhereItStands(start, count);
      Cursor += static_cast<int64_t>(count) + 1;
      continue;
    }
    if (!MakeRoomInLineIn(static_cast<std::size_t>(LineInLength) + count)) break;
    std::memcpy(LineIn + LineInLength, start, count);
    LineInLength += static_cast<int64_t>(count);
    Cursor += static_cast<int64_t>(count);
    if (feed == nullptr) break;
    LineIn[LineInLength] = 0;
    CleanLine();
    ++Cursor;
  }
  // The text always ends with a line feed; a last line without one is
  // cleaned all the same rather than lost.
  if (!PassMustStop() && LineInLength > 0) CleanLine();
  if (worker.running) {
    JoinWorkerThread(&worker);
    if (second_half.failed) MemoryExhausted = true;
    AppendCleanedLines(second_half);
    Cursor = SourceLength;
  }
  FreeCleanedLines(&second_half);
  TargetText[TargetLength] = 0;
}

void PrepareCleanupRoom(int64_t length) {
  ReleaseCleanupRoom();
  // The second half begins after the middle.
  const std::size_t capacity = FirstRoomForLines(static_cast<std::size_t>(length - length / 2));
  uint8_t* bytes = AllocateTextBuffer(capacity);
  if (bytes == nullptr) return;
  TouchTextBuffer(bytes, capacity);
  prepared_room = {bytes, capacity};
}

void ReleaseCleanupRoom() {
  FreeTextBuffer(prepared_room.bytes);
  prepared_room = PreparedRoom{};
}

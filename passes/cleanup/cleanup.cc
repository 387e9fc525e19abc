#include "passes/cleanup/cleanup.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "charset/byte_blocks.h"
#include "charset/byte_kinds.h"
#include "charset/tables.h"
#include "passes/cleanup/headings.h"

namespace {

constexpr std::size_t kLineBufferSize = 65536;

bool Reallocate(uint8_t** buffer, std::size_t* capacity, std::size_t size) {
  if (size <= *capacity) return true;
  void* grown = std::realloc(*buffer, size);
  if (grown == nullptr) return false;
  *buffer = static_cast<uint8_t*>(grown);
  *capacity = size;
  return true;
}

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

// Room for `length` bytes and a NUL in a line buffer; a long line doubles
// the room so that it is gathered in few steps. A failure ends the pass.
bool MakeRoom(WorkingTexts& texts, CleanupLines& lines, bool (*grow)(CleanupLines&, std::size_t),
              std::size_t capacity, std::size_t length) {
  if (length < capacity) return true;
  const std::size_t doubled = 2 * capacity;
  if ((doubled > length && grow(lines, doubled)) || grow(lines, length + 1)) return true;
  texts.MemoryExhausted = true;
  return false;
}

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
// two together. Most lines come from the layout pass, which leaves none,
// and are told so eight bytes at a time.
bool NeedsSpaceTrim(const uint8_t* line, std::size_t length) {
  if (length == 0) return false;
  if (line[0] == ' ' || line[length - 1] == ' ') return true;
  std::size_t i = 0;
  for (; i + 9 <= length; i += 8) {
    // Byte k of the second number is byte k + 1 of the first.
    if ((BytesEqual(LoadEight(line + i), ' ') & BytesEqual(LoadEight(line + i + 1), ' ')) != 0) {
      return true;
    }
  }
  for (; i + 1 < length; ++i) {
    if (line[i] == ' ' && line[i + 1] == ' ') return true;
  }
  return false;
}

// Trailing spaces go, leading ones and runs of spaces shrink to nothing and
// to one space, in the `length` bytes at `line` (with room for one more).
// Returns the length of what is left, NUL-terminated.
std::size_t TrimSpaces(uint8_t* const line, std::size_t length) {
  if (!NeedsSpaceTrim(line, length)) {
    line[length] = 0;
    return length;
  }
  length = static_cast<std::size_t>(TrimmedEnd<IsSpace>(line, line + length) - line);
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

bool IsPunctuationBeforeDash(uint8_t b) { return IsSentenceEndOrColon(b) || b == ','; }

// The last letter of «т. е», «т. п», «т. д», «т. к».
bool IsAbbreviationLetter(uint8_t b) {
  return b == kSmallYe || b == kSmallPe || b == kSmallDe || b == kSmallKa;
}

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

// --- The bytes that no correction takes ---
//
// Every correction looks at a current byte that is ".", "-", "," or a
// space, and all but those of "-" only after certain bytes: a space after
// a space, a dot, a closing quote or bracket; a comma after a closing quote
// or bracket; a dot after a dot, a closing quote or bracket, or a letter
// that ends «т. е», «н. э» or «-Да». Every other byte goes to rule 15 and is
// kept. Such bytes are copied by table, up to the first that a correction
// may take or the end of the line (a NUL or a line feed). Each byte's
// table entry says after which kinds of byte a correction may take it, and
// each byte's kind is one bit among them.

enum LastByteKind : uint8_t {
  kAnyByte = 1,              // every byte
  kBeforeSpaceCorrection = 2,  // a space, a dot, a closing quote or bracket
  kBeforeCommaCorrection = 4,  // a closing quote or bracket
  kBeforeDotCorrection = 8,    // a dot, a closing quote or bracket, е п д к э а
};

struct LineTables {
  uint8_t taken_after[256];  // the kinds of byte after which a correction may take this one
  uint8_t kind[256];
};

constexpr LineTables MakeLineTables() {
  LineTables tables{};
  for (int b = 0; b < 256; ++b) {
    const bool closer = IsClosingQuoteOrParenthesis(static_cast<uint8_t>(b));
    const bool ends_abbreviation = b == kSmallYe || b == kSmallPe || b == kSmallDe ||
                                   b == kSmallKa || b == kSmallE || b == kSmallA;
    tables.kind[b] = kAnyByte | (b == ' ' || b == '.' || closer ? kBeforeSpaceCorrection : 0) |
                     (closer ? kBeforeCommaCorrection : 0) |
                     (b == '.' || closer || ends_abbreviation ? kBeforeDotCorrection : 0);
    tables.taken_after[b] = b == 0 || b == '\n' || b == '-' ? kAnyByte
                            : b == ' '                       ? kBeforeSpaceCorrection
                            : b == ','                       ? kBeforeCommaCorrection
                            : b == '.'                       ? kBeforeDotCorrection
                                                             : 0;
  }
  return tables;
}

constexpr LineTables kLine = MakeLineTables();

// The bytes of a block that a correction may take, given that the byte
// before each is the source's (in[-1] for the first): as the tables say,
// sixteen at once.
uint32_t MayBeCorrected(const uint8_t* in) {
  const uint32_t closer_before = BytesEqualTo(in - 1, '"', ')');
  return BytesEqualTo(in, 0, '\n', '-') |
         (BytesEqualTo(in, ' ') & (BytesEqualTo(in - 1, ' ', '.') | closer_before)) |
         (BytesEqualTo(in, ',') & closer_before) |
         (BytesEqualTo(in, '.') &
          (BytesEqualTo(in - 1, '.', kSmallYe, kSmallPe, kSmallDe, kSmallKa, kSmallE, kSmallA) |
           closer_before));
}

// Copies from in[*read] on, up to the first byte a correction may take:
// rule 15 over a run of bytes. The first byte's predecessor is the last
// byte written; after it, the byte before each is the source's own, copied
// as it was, and blocks of sixteen go at once while they lie whole in the
// line's `length` bytes and in the room `out` has for twice the line and
// two bytes.
void CopyUncorrectedBytes(const uint8_t* in, std::size_t length, std::size_t* read, uint8_t* out,
                          std::size_t* written) {
  std::size_t r = *read;
  std::size_t w = *written;
  // Nothing written: a space is kept (no correction drops a first space).
  const uint8_t before = w > 0 ? out[w - 1] : 'x';
  const uint8_t first = in[r];
  if ((kLine.taken_after[first] & kLine.kind[before]) == 0) {
    out[w++] = first;
    ++r;
    for (;;) {
      while (kBlocksPay && r + kBlockBytes <= length && w + kBlockBytes <= 2 * length + 2) {
        std::memcpy(out + w, in + r, kBlockBytes);
        const int copied = LeadingUnmarked(MayBeCorrected(in + r));
        r += copied;
        w += copied;
        if (copied < kBlockBytes) break;
      }
      const uint8_t b = in[r];
      if ((kLine.taken_after[b] & kLine.kind[in[r - 1]]) != 0) break;
      out[w++] = b;
      ++r;
    }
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
    CopyUncorrectedBytes(in, length, &r, out, &w);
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
               IsClosingQuoteOrParenthesis(o(1)) && o(2) == ' ' && IsSentenceEnd(o(3))) {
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
  if (w > 2 && IsClosingQuoteOrParenthesis(out[w - 1]) && out[w - 2] == ' ' &&
      IsSentenceEnd(out[w - 3])) {
    out[w - 2] = out[w - 1];
    out[w - 1] = 0;
    --w;
  }
  return w;
}

// The cleaned line and its line feed, but no line feed while nothing has been
// written: empty lines at the start of the text leave no trace. Whether a
// line feed was written.
bool AppendLine(WorkingTexts& texts, const uint8_t* line, std::size_t length) {
  if (!TargetHasRoom(texts, length + 1)) return false;
  std::memcpy(texts.TargetText + texts.TargetLength, line, length);
  texts.TargetLength += static_cast<int64_t>(length);
  const bool feed = texts.TargetLength != 0;
  if (feed) texts.TargetText[texts.TargetLength++] = '\n';
  texts.TargetText[texts.TargetLength] = 0;
  return feed;
}

// The step's walk through the text: its buffers, and the record as it is
// renumbered, line by line, into the lines the target holds.
struct CleanupWalk {
  WorkingTexts& texts;
  CleanupLines& lines;
  int64_t source_line = 0;   // the index of the line being cleaned
  int64_t target_lines = 0;  // line feeds written
  std::size_t next_entry = 0;  // the first of the record's entries not yet renumbered
  BookRecord renumbered;
};

// The record's entries about the source line being cleaned, and the
// heading of `kind` it may be (kNone: none), at its line in the target.
void RecordLine(CleanupWalk& walk, HeadingKind kind, bool set_apart) {
  const BookRecord& record = walk.texts.Record;
  const int64_t line = walk.target_lines;
  for (; walk.next_entry < record.count && record.entries[walk.next_entry].line <= walk.source_line;
       ++walk.next_entry) {
    LineRecord entry = record.entries[walk.next_entry];
    if (entry.line != walk.source_line) continue;
    entry.line = line;
    AddLineRecord(walk.renumbered, entry);
  }
  if (kind == HeadingKind::kNone) return;
  LineRecord entry;
  entry.line = line;
  entry.role = LineRole::kHeading;
  entry.heading = kind;
  entry.set_apart = set_apart;
  AddLineRecord(walk.renumbered, entry);
}

// One line, gathered in LineIn (LineInLength bytes): stray spaces removed,
// punctuation corrected into LineOut, a heading set apart, the line and its
// line feed appended to the target. LineInLength is 0 afterwards.
void CleanLine(CleanupWalk& walk) {
  WorkingTexts& texts = walk.texts;
  CleanupLines& lines = walk.lines;
  if (MakeRoom(texts, lines, GrowLineIn, lines.LineInCapacity,
               static_cast<std::size_t>(lines.LineInLength))) {
    const std::size_t length = TrimSpaces(lines.LineIn, static_cast<std::size_t>(lines.LineInLength));
    // A dash after punctuation becomes three bytes and «-Да.» gains one, so
    // the cleaned line may take twice the room of the trimmed one.
    if (MakeRoom(texts, lines, GrowLineOut, lines.LineOutCapacity, 2 * length + 2)) {
      const std::size_t cleaned = RewriteLine(lines.LineIn, length, lines.LineOut);
      const HeadingKind kind = HeadingKindOf(lines.LineOut, cleaned);
      const bool heading = kind != HeadingKind::kNone;
      if (heading) walk.target_lines += SetHeadingApart(texts);
      // A heading of the book's structure alone stays a line of the text.
      const HeadingKind structure =
          heading ? kind : StructureHeadingKindOf(lines.LineOut, cleaned);
      if (!texts.MemoryExhausted) {
        RecordLine(walk, structure, heading);
        if (AppendLine(texts, lines.LineOut, cleaned)) ++walk.target_lines;
      }
    }
  }
  lines.LineInLength = 0;
  ++walk.source_line;
}

}  // namespace

CleanupLines::~CleanupLines() { FreeCleanupLines(*this); }

bool AllocateCleanupLines(CleanupLines& lines) {
  if (GrowLineIn(lines, kLineBufferSize) && GrowLineOut(lines, kLineBufferSize)) return true;
  FreeCleanupLines(lines);
  return false;
}

void FreeCleanupLines(CleanupLines& lines) {
  std::free(lines.LineIn);
  std::free(lines.LineOut);
  lines.LineIn = lines.LineOut = nullptr;
  lines.LineInCapacity = lines.LineOutCapacity = 0;
  lines.LineInLength = 0;
}

bool GrowLineIn(CleanupLines& lines, std::size_t size) {
  return Reallocate(&lines.LineIn, &lines.LineInCapacity, size);
}

bool GrowLineOut(CleanupLines& lines, std::size_t size) {
  return Reallocate(&lines.LineOut, &lines.LineOutCapacity, size);
}

void CleanText(WorkingTexts& texts, CleanupLines& lines) {
  CleanupWalk walk{texts, lines, 0, 0, 0, {}};
  walk.renumbered.failed = texts.Record.failed;
  lines.LineInLength = 0;
  texts.TargetLength = 0;
  texts.Cursor = 0;
  while (!PassMustStop(texts) && texts.Cursor < texts.SourceLength) {
    const uint8_t* start = texts.SourceText + texts.Cursor;
    const auto left = static_cast<std::size_t>(texts.SourceLength - texts.Cursor);
    const auto* feed = static_cast<const uint8_t*>(std::memchr(start, '\n', left));
    const std::size_t count = feed != nullptr ? static_cast<std::size_t>(feed - start) : left;
    const auto gathered = static_cast<std::size_t>(lines.LineInLength) + count;
    if (!MakeRoom(texts, lines, GrowLineIn, lines.LineInCapacity, gathered)) break;
    std::memcpy(lines.LineIn + lines.LineInLength, start, count);
    lines.LineInLength += static_cast<int64_t>(count);
    texts.Cursor += static_cast<int64_t>(count);
    if (feed == nullptr) break;
    lines.LineIn[lines.LineInLength] = 0;
    CleanLine(walk);
    ++texts.Cursor;
  }
  // The text always ends with a line feed; a last line without one is
  // cleaned all the same rather than lost.
  if (!PassMustStop(texts) && lines.LineInLength > 0) CleanLine(walk);
  texts.TargetText[texts.TargetLength] = 0;
  std::swap(texts.Record.entries, walk.renumbered.entries);
  texts.Record.count = walk.renumbered.count;
  texts.Record.failed = walk.renumbered.failed;
  FinishHeadings(texts.Record);
}

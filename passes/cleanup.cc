#include "passes/cleanup.h"

#include <cstring>

#include "charset/cp866.h"
#include "charset/tables.h"
#include "driver/buffers.h"
#include "passes/headings.h"
#include "platform/console.h"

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
// to one space. Returns the length of what is left, NUL-terminated.
std::size_t TrimSpaces() {
  while (LineInLength > 0 && LineIn[LineInLength - 1] == ' ') --LineInLength;
  // A local pointer: stores through a byte pointer could otherwise change
  // LineIn for all the compiler knows, and it would be read again each byte.
  uint8_t* const line = LineIn;
  const auto length = static_cast<std::size_t>(LineInLength);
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

// The last bytes written before a space that some correction looks at.
bool IsBeforeSpaceCorrection(uint8_t b) {
  return b == ' ' || b == '.' || b == '"' || b == ')';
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

// Rewrites the NUL-terminated line `in` into `out` by the corrections below,
// tried in their order, the first that applies winning. Returns the count
// written. `out` needs twice the room of `in`, plus two bytes.
std::size_t RewriteLine(const uint8_t* in, uint8_t* out) {
  std::size_t w = 0;
  for (std::size_t r = 0; in[r] != 0; ++r) {
    const uint8_t i0 = in[r];
    // No correction looks at any other current byte, nor at a space after
    // a byte other than a space, a dot, a closing quote or bracket.
    if ((i0 != '.' && i0 != '-' && i0 != ' ' && i0 != ',') ||
        (i0 == ' ' && (w == 0 || !IsBeforeSpaceCorrection(out[w - 1])))) {
      out[w++] = i0;
      continue;
    }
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
void AppendLine(std::size_t length) {
  if (!TargetHasRoom(length + 1)) return;
  std::memcpy(TargetText + TargetLength, LineOut, length);
  TargetLength += static_cast<int64_t>(length);
  if (TargetLength != 0) TargetText[TargetLength++] = '\n';
  TargetText[TargetLength] = 0;
}

}  // namespace

void CleanLine() {
  if (MakeRoomInLineIn(static_cast<std::size_t>(LineInLength))) {
    const std::size_t length = TrimSpaces();
    // A dash after punctuation becomes three bytes and «-Да.» gains one, so
    // the cleaned line may take twice the room of the trimmed one.
    if (MakeRoom(GrowLineOut, LineOutCapacity, 2 * length + 2)) {
      const std::size_t cleaned = RewriteLine(LineIn, LineOut);
      if (IsHeading()) SetHeadingApart();
      if (!MemoryExhausted) AppendLine(cleaned);
    }
  }
  LineInLength = 0;
}

void CleanText() {
  ConsoleWrite(kCleaningMessage);
  LineInLength = 0;
  TargetLength = 0;
  Cursor = 0;
  while (!PassMustStop() && Cursor < SourceLength) {
    const uint8_t* start = SourceText + Cursor;
    const auto left = static_cast<std::size_t>(SourceLength - Cursor);
    const auto* feed = static_cast<const uint8_t*>(std::memchr(start, '\n', left));
    const std::size_t count = feed != nullptr ? static_cast<std::size_t>(feed - start) : left;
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
  TargetText[TargetLength] = 0;
}

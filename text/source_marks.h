// The typographic marks a book had before the code page step spelled them
// out (a guillemet became '"', an em dash " - ", an ellipsis "..."), kept so
// that the UTF-8 writers can put each back where the book had it.
//
// A mark is known by its class and by the letters around it: the four
// letters or digits before it and the six after, Russian letters folded
// (small, "ё" as "е", "й" as "и") and every other character passed over,
// found by walking at most kContextReach bytes each way from the mark (a
// mark among that many signs without a letter has fewer letters known).
// Only the marks' neighbourhoods are read, so noting a book's marks costs
// a scan of its bytes for the marks' own.
// The steps change spaces, dots, dashes and lines, never a letter, so the
// same mark in the cleaned text has the same neighbours; a place the steps
// changed (a page's furniture taken out beside it) is simply not found.
// The lists are in the text's order, one for each class; a cleaned text's
// candidates are known by the same walk (ContextAround).
#ifndef VERNA_TEXT_SOURCE_MARKS_H_
#define VERNA_TEXT_SOURCE_MARKS_H_

#include <cstddef>
#include <cstdint>

#include "charset/byte_blocks.h"
#include "containers/large_array.h"

enum class MarkClass : uint8_t { kQuote, kDash, kEllipsis };
inline constexpr int kMarkClasses = 3;

inline constexpr int kLettersBefore = 4;
inline constexpr int kLettersAfter = 6;
inline constexpr int64_t kContextReach = 256;

// The letters around a mark as one number: those before, 6 bits each, the
// nearest lowest (bits 0 to 23); those after, the nearest lowest (bits 24
// to 59); how many after there are (bits 60 to 62).
using MarkContext = uint64_t;

struct MarkPlace {
  MarkContext context = 0;
  char32_t sign = 0;  // the book's own character
};

struct MarkList {
  LargeArray<MarkPlace> places;
  std::size_t count = 0;
};

struct SourceMarks {
  SourceMarks() = default;
  SourceMarks(const SourceMarks&) = delete;
  SourceMarks& operator=(const SourceMarks&) = delete;

  MarkList of[kMarkClasses];
  // A place could not be kept: the lists are empty from then on, and the
  // writers restore the marks as for a book typed on a keyboard.
  bool failed = false;
};

// The class of a book's own typographic character, or false for another.
constexpr bool ClassOfSign(char32_t c, MarkClass* mark_class) {
  switch (c) {
    case U'«': case U'»': case U'„': case U'“': case U'”':
      *mark_class = MarkClass::kQuote;
      return true;
    case U'—': case U'―': case U'–': case U'‒':
      *mark_class = MarkClass::kDash;
      return true;
    case U'…':
      *mark_class = MarkClass::kEllipsis;
      return true;
    default:
      return false;
  }
}

// The folded code (1 to 42) of a Russian letter or a digit; 0 for any other
// character.
constexpr uint8_t ContextCodeOf(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<uint8_t>(1 + (c - U'0'));
  if (c >= U'А' && c <= U'Я') c += 0x20;
  if (c == U'Ё' || c == U'ё' || c == U'ѣ' || c == U'Ѣ') c = U'е';
  if (c == U'й' || c == U'і' || c == U'І' || c == U'ѵ' || c == U'Ѵ' || c == U'ї') c = U'и';
  if (c == U'ѳ' || c == U'Ѳ') c = U'ф';
  if (c >= U'а' && c <= U'я') return static_cast<uint8_t>(11 + (c - U'а'));
  return 0;
}

void ClearMarks(SourceMarks& marks);

// A mark's letters from a walk of its neighbourhood: `CodeBefore(p)`
// gives the code of the character that ends at byte p (0 for no letter)
// and the byte it starts at, `CodeAfter(p)` the same for the character
// that starts at p and the byte after it. The mark's own character is
// [mark_start, mark_end) of a text of `length` bytes.
template <typename CodeBefore>
MarkContext ContextBefore(int64_t mark_start, CodeBefore code_before) {
  MarkContext context = 0;
  const int64_t low = mark_start > kContextReach ? mark_start - kContextReach : 0;
  int found = 0;
  // A character of no code adds nothing at the place the next one takes:
  // no branch on whether it is a letter.
  for (int64_t p = mark_start; p > low && found < kLettersBefore;) {
    const uint8_t code = code_before(&p);
    context |= MarkContext{code} << (6 * found);
    found += code != 0;
  }
  return context;
}

template <typename CodeAfter>
MarkContext ContextAfter(int64_t mark_end, int64_t length, CodeAfter code_after) {
  MarkContext context = 0;
  const int64_t high = length - mark_end > kContextReach ? mark_end + kContextReach : length;
  int found = 0;
  for (int64_t p = mark_end; p < high && found < kLettersAfter;) {
    const uint8_t code = code_after(&p);
    context |= MarkContext{code} << (6 * (kLettersBefore + found));
    found += code != 0;
  }
  return context | MarkContext(found) << (6 * (kLettersBefore + kLettersAfter));
}

template <typename CodeBefore, typename CodeAfter>
MarkContext ContextAround(int64_t mark_start, int64_t mark_end, int64_t length,
                          CodeBefore code_before, CodeAfter code_after) {
  return ContextBefore(mark_start, code_before) | ContextAfter(mark_end, length, code_after);
}

// The context of a one-byte mark at `mark` from which of the sixteen bytes
// before it (bit k: byte k - 16) and after it (bit k: byte k + 1) have a
// code in `codes`; false when those hold fewer letters than a context
// takes, for the walk to find them.
inline bool ContextFromBlocks(const uint8_t* mark, uint32_t before, uint32_t after,
                              const uint8_t* codes, MarkContext* context) {
  MarkContext found = 0;
  for (int k = 0; k < kLettersBefore; ++k) {
    if (before == 0) return false;
    const int place = HighestSetBit(before);
    found |= MarkContext{codes[mark[place - kBlockBytes]]} << (6 * k);
    before &= ~(uint32_t{1} << place);
  }
  for (int k = 0; k < kLettersAfter; ++k) {
    if (after == 0) return false;
    const int place = LowestSetBit(after);
    found |= MarkContext{codes[mark[1 + place]]} << (6 * (kLettersBefore + k));
    after &= after - 1;
  }
  *context = found | MarkContext{kLettersAfter} << (6 * (kLettersBefore + kLettersAfter));
  return true;
}

// A mark of the book, the marks added in the text's order.
void AddMark(SourceMarks& marks, MarkClass mark_class, MarkContext context, char32_t sign);

// The number of marks of every class.
std::size_t MarkCount(const SourceMarks& marks);

#endif  // VERNA_TEXT_SOURCE_MARKS_H_

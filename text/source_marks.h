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
// candidates are made into the same lists by the same builder.
#ifndef VERNA_TEXT_SOURCE_MARKS_H_
#define VERNA_TEXT_SOURCE_MARKS_H_

#include <cstddef>
#include <cstdint>

#include "containers/large_array.h"

enum class MarkClass : uint8_t { kQuote, kDash, kEllipsis };
inline constexpr int kMarkClasses = 3;

inline constexpr int kLettersBefore = 4;
inline constexpr int kLettersAfter = 6;
inline constexpr int64_t kContextReach = 256;

struct MarkPlace {
  uint32_t before = 0;  // the letters before, 6 bits each, the nearest lowest
  uint64_t after = 0;   // the letters after, 6 bits each, the nearest highest
  uint8_t after_count = 0;
  char32_t sign = 0;    // the book's own character
  int64_t at = 0;       // a cleaned text's candidate: the byte it stands at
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

// A place's letters from a walk of its neighbourhood: `CodeBefore(p)`
// gives the code of the character that ends at byte p (0 for no letter)
// and the byte it starts at, `CodeAfter(p)` the same for the character
// that starts at p and the byte after it. The mark's own character is
// [mark_start, mark_end) of a text of `length` bytes.
template <typename CodeBefore, typename CodeAfter>
MarkPlace PlaceAround(int64_t mark_start, int64_t mark_end, int64_t length, CodeBefore code_before,
                      CodeAfter code_after) {
  MarkPlace place;
  const int64_t low = mark_start > kContextReach ? mark_start - kContextReach : 0;
  int found = 0;
  for (int64_t p = mark_start; p > low && found < kLettersBefore;) {
    const uint8_t code = code_before(&p);
    if (code != 0) place.before |= uint32_t{code} << (6 * found++);
  }
  const int64_t high = length - mark_end > kContextReach ? mark_end + kContextReach : length;
  for (int64_t p = mark_end; p < high && place.after_count < kLettersAfter;) {
    const uint8_t code = code_after(&p);
    if (code != 0) place.after |= uint64_t{code} << (6 * place.after_count++);
  }
  return place;
}

// A mark at this place of the text, the places added in the text's order.
void AddMark(SourceMarks& marks, MarkClass mark_class, const MarkPlace& place);

inline bool SamePlace(const MarkPlace& a, const MarkPlace& b) {
  return a.before == b.before && a.after == b.after && a.after_count == b.after_count;
}

// The number of marks of every class.
std::size_t MarkCount(const SourceMarks& marks);

#endif  // VERNA_TEXT_SOURCE_MARKS_H_

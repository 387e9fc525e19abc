// The typographic marks a book had before the code page step spelled them
// out (a guillemet became '"', an em dash " - ", an ellipsis "..."), kept so
// that the UTF-8 writers can put each back where the book had it.
//
// A mark is known by its class and by the letters around it: the four
// letters or digits before it and the six after, Russian letters folded
// (small, "ё" as "е", "й" as "и") and every other character passed over.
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
  std::size_t open_from = 0;  // the first place still short of letters after it
};

struct SourceMarks {
  SourceMarks() = default;
  SourceMarks(const SourceMarks&) = delete;
  SourceMarks& operator=(const SourceMarks&) = delete;

  MarkList of[kMarkClasses];
  uint32_t before = 0;  // the last letters seen
  // A place could not be kept: the lists are empty from then on, and the
  // writers restore the marks as for a book typed on a keyboard.
  bool failed = false;
};

// The class of a book's own typographic character, or false for another.
bool ClassOfSign(char32_t c, MarkClass* mark_class);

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

// The next letter (its code, not 0) of the text the marks are made of.
void AddContextLetter(SourceMarks& marks, uint8_t code);

// A mark at this point of the text.
void AddMark(SourceMarks& marks, MarkClass mark_class, char32_t sign, int64_t at);

inline bool SamePlace(const MarkPlace& a, const MarkPlace& b) {
  return a.before == b.before && a.after == b.after && a.after_count == b.after_count;
}

// The number of marks of every class.
std::size_t MarkCount(const SourceMarks& marks);

#endif  // VERNA_TEXT_SOURCE_MARKS_H_

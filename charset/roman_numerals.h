// Roman numbers, as books write chapter numbers (capitals) and page numbers
// (capitals or small letters): the one letter set, I V X L C M, and the test
// of a run of them. The order of the letters is not checked: a line of these
// letters alone is a number whatever its spelling, "IIII" as much as "IV".
#ifndef VERNA_CHARSET_ROMAN_NUMERALS_H_
#define VERNA_CHARSET_ROMAN_NUMERALS_H_

#include <cstddef>
#include <cstdint>

// "A" a Roman capital, "a" a Roman small letter, "-" anything else.
// Thirty-two bytes a row.
inline constexpr char kRomanLetterCase[] =
    "--------------------------------"   // 0x00-0x1F
    "--------------------------------"   // 0x20-0x3F
    "---A-----A--AA--------A-A-------"   // 0x40-0x5F
    "---a-----a--aa--------a-a-------"   // 0x60-0x7F
    "--------------------------------"   // 0x80-0x9F
    "--------------------------------"   // 0xA0-0xBF
    "--------------------------------"   // 0xC0-0xDF
    "--------------------------------";  // 0xE0-0xFF

static_assert(sizeof(kRomanLetterCase) == 257, "the Roman table has one entry a byte");

// Which letters make a Roman number: headings take capitals alone, page
// numbers either case, mixed too.
enum class RomanCase { kCapitals, kCapitalsOrSmall };

constexpr bool IsRomanLetter(uint8_t b, RomanCase letter_case) {
  const char c = kRomanLetterCase[b];
  return c == 'A' || (c == 'a' && letter_case == RomanCase::kCapitalsOrSmall);
}

// Whether the `length` bytes at `text` are one or more Roman letters of
// `letter_case` and nothing else.
constexpr bool IsRomanNumber(const uint8_t* text, std::size_t length, RomanCase letter_case) {
  if (length == 0) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (!IsRomanLetter(text[i], letter_case)) return false;
  }
  return true;
}

#endif  // VERNA_CHARSET_ROMAN_NUMERALS_H_

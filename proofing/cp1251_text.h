// UTF-8 and cp1251 texts for the speller module: its word lists are UTF-8,
// the words it checks and its prepared dictionary cp1251.
#ifndef VERNA_PROOFING_CP1251_TEXT_H_
#define VERNA_PROOFING_CP1251_TEXT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "charset/cp1251.h"

// False when the text is not UTF-8 or holds a character cp1251 lacks.
inline bool Cp1251FromUtf8(const std::string& utf8, std::string* cp1251) {
  // On failure the output keeps the characters converted before the bad one, so callers must look
  // at the result before using the text.
  cp1251->clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    char32_t c;
    std::size_t width;
    if (b < 0x80) {
      c = b;
      width = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1Fu;
      width = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0Fu;
      width = 3;
    } else {
      // Stray continuation bytes and four-byte sequences end here; cp1251 has no character above
      // U+FFFF.
      return false;
    }
    if (i + width > utf8.size()) return false;
    for (std::size_t k = 1; k < width; ++k) {
      const auto next = static_cast<uint8_t>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: "Ё" is D0 81, so 0x10 << 6 | 0x01 gives 0x401.
      c = c << 6 | (next & 0x3Fu);
    }
    const uint8_t byte = UnicodeToCp1251(c);
    // A zero byte stands for "no such character", except when the text itself holds U+0000.
    if (byte == 0 && c != 0) return false;
    cp1251->push_back(static_cast<char>(byte));
    i += width;
  }
  return true;
}

// Every cp1251 byte has its UTF-8 form.
inline std::string Utf8FromCp1251(const std::string& cp1251) {
  std::string utf8;
  for (char byte : cp1251) {
    const auto b = static_cast<uint8_t>(byte);
    const char32_t c = b < 0x80 ? b : kCp1251ToUnicode[b - 0x80];
    if (c < 0x80) {
      utf8.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Three bytes reach every remaining cp1251 character: "№", U+2116, becomes E2 84 96.
      utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return utf8;
}

// JudgeByForms lists the same letters, with their small forms, by hand; a letter added here and in
// the two functions below must be added there too.
inline bool IsCp1251Upper(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF) || b == 0xA8 || b == 0xB2;
}

inline uint8_t Cp1251Lower(uint8_t b) {
  if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF)) return static_cast<uint8_t>(b + 0x20);
  if (b == 0xA8) return 0xB8;  // Ё
  if (b == 0xB2) return 0xB3;  // І
  return b;
}

inline uint8_t Cp1251Upper(uint8_t b) {
  // 0xE0 needs no upper bound, since a byte ends at 0xFF, "я", which becomes 0xDF.
  if ((b >= 'a' && b <= 'z') || (b >= 0xE0)) return static_cast<uint8_t>(b - 0x20);
  if (b == 0xB8) return 0xA8;  // ё
  if (b == 0xB3) return 0xB2;  // і
  return b;
}

// Length and positions stay the same, which IsGuessedWord needs to compare a word with its lowered
// form from the second byte on.
inline std::string Cp1251Lowered(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(Cp1251Lower(static_cast<uint8_t>(c)));
  return out;
}

inline bool EndsWith(const std::string& text, const std::string& end) {
  // The size check comes first because the unsigned subtraction would wrap for a shorter text. An
  // empty ending matches any text.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

inline bool EndsWithOneOf(const std::string& text, const std::vector<std::string>& endings) {
  for (const std::string& ending : endings) {
    if (EndsWith(text, ending)) return true;
  }
  return false;
}

#endif  // VERNA_PROOFING_CP1251_TEXT_H_

#include "passes/input/typographic_marks.h"

#include "charset/cp1251.h"
#include "passes/input/unicode_text.h"

namespace {

void NoteCharacter(SourceMarks& marks, char32_t c) {
  const uint8_t code = ContextCodeOf(c);
  if (code != 0) {
    AddContextLetter(marks, code);
    return;
  }
  MarkClass mark_class;
  if (ClassOfSign(c, &mark_class)) AddMark(marks, mark_class, c, -1);
}

void NoteCp1251(const uint8_t* text, int64_t length, SourceMarks& marks) {
  for (int64_t i = 0; i < length; ++i) {
    const uint8_t b = text[i];
    NoteCharacter(marks, b < 0x80 ? char32_t{b} : char32_t{kCp1251ToUnicode[b - 0x80]});
  }
}

void NoteUtf8(const uint8_t* text, int64_t length, SourceMarks& marks) {
  for (int64_t i = 0; i < length;) {
    if (text[i] < 0x80) {
      NoteCharacter(marks, text[i]);
      ++i;
      continue;
    }
    const DecodedCharacter c = DecodeUtf8(text, i, length);
    if (c.valid) NoteCharacter(marks, c.code);
    i += c.length;
  }
}

// Surrogates (beyond the 16-bit plane) are no mark and no letter.
void NoteUtf16(const uint8_t* text, int64_t length, bool big_endian, SourceMarks& marks) {
  for (int64_t i = 0; i + 1 < length; i += 2) {
    const char32_t unit = big_endian ? (char32_t{text[i]} << 8) | text[i + 1]
                                     : text[i] | (char32_t{text[i + 1]} << 8);
    NoteCharacter(marks, unit);
  }
}

}  // namespace

void NoteTypographicMarks(const uint8_t* text, int64_t length, TextEncoding encoding,
                          SourceMarks& marks) {
  ClearMarks(marks);
  switch (encoding) {
    case TextEncoding::kCp1251:
      NoteCp1251(text, length, marks);
      break;
    case TextEncoding::kUtf8:
      NoteUtf8(text, length, marks);
      break;
    case TextEncoding::kUtf16LittleEndian:
      NoteUtf16(text, length, false, marks);
      break;
    case TextEncoding::kUtf16BigEndian:
      NoteUtf16(text, length, true, marks);
      break;
    case TextEncoding::kCp866:
    case TextEncoding::kUndecided:
    case TextEncoding::kKoi8r:
      break;
  }
}

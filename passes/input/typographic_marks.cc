#include "passes/input/typographic_marks.h"

#include "charset/byte_blocks.h"
#include "charset/cp1251.h"

namespace {

// The cp1251 bytes of the marks lie from 0x84 to 0x97 but for « and »:
// the block scan takes those bytes, the table tells the marks among them.
constexpr uint8_t kCp1251MarksFrom = 0x84;
constexpr uint8_t kCp1251MarksTo = 0x97;

constexpr char32_t Cp1251Character(int b) {
  return b < 0x80 ? static_cast<char32_t>(b) : char32_t{kCp1251ToUnicode[b - 0x80]};
}

constexpr bool IsCp1251Mark(int b) {
  MarkClass mark_class = MarkClass::kQuote;
  return ClassOfSign(Cp1251Character(b), &mark_class);
}

constexpr bool Cp1251MarksInScan() {
  for (int b = 0; b < 256; ++b) {
    const bool scanned = (b >= kCp1251MarksFrom && b <= kCp1251MarksTo) || b == 0xAB || b == 0xBB;
    if (IsCp1251Mark(b) && !scanned) return false;
  }
  return true;
}

static_assert(Cp1251MarksInScan(), "the block scan takes every cp1251 mark");

struct Cp1251Codes {
  uint8_t code[256];
};

constexpr Cp1251Codes MakeCp1251Codes() {
  Cp1251Codes codes{};
  for (int b = 0; b < 256; ++b) codes.code[b] = ContextCodeOf(Cp1251Character(b));
  return codes;
}

constexpr Cp1251Codes kCp1251Codes = MakeCp1251Codes();

// The cp1251 bytes with a code (digits, the Russian letters, Ё ё і І ї),
// sixteen at a time.
uint32_t Cp1251CodedBytes(const uint8_t* block) {
  return BytesInRange(block, '0', '9') | BytesInRange(block, 0xC0, 0xFF) |
         BytesInRange(block, 0xB2, 0xB3) | BytesEqualTo(block, 0xA8, 0xB8, 0xBF);
}

constexpr bool Cp1251CodedBytesMatchTable() {
  for (int b = 0; b < 256; ++b) {
    const bool coded = (b >= '0' && b <= '9') || b >= 0xC0 || b == 0xB2 || b == 0xB3 ||
                       b == 0xA8 || b == 0xB8 || b == 0xBF;
    if (coded != (kCp1251Codes.code[b] != 0)) return false;
  }
  return true;
}

static_assert(Cp1251CodedBytesMatchTable(), "the block test and the table say the same letters");

void NoteCp1251Mark(const uint8_t* text, int64_t length, int64_t at, SourceMarks& marks) {
  MarkClass mark_class = MarkClass::kQuote;
  const char32_t sign = Cp1251Character(text[at]);
  if (!ClassOfSign(sign, &mark_class)) return;
  MarkContext context = 0;
  const bool by_blocks = kBlocksPay && at >= kBlockBytes && at + 1 + kBlockBytes <= length &&
                         ContextFromBlocks(text + at, Cp1251CodedBytes(text + at - kBlockBytes),
                                           Cp1251CodedBytes(text + at + 1), kCp1251Codes.code,
                                           &context);
  if (!by_blocks) {
    context = ContextAround(
        at, at + 1, length, [text](int64_t* p) { return kCp1251Codes.code[text[--*p]]; },
        [text](int64_t* p) { return kCp1251Codes.code[text[(*p)++]]; });
  }
  AddMark(marks, mark_class, context, sign);
}

void NoteCp1251(const uint8_t* text, int64_t length, SourceMarks& marks) {
  int64_t i = 0;
  if (kBlocksPay) {
    for (; i + kBlockBytes <= length; i += kBlockBytes) {
      uint32_t bits = BytesInRange(text + i, kCp1251MarksFrom, kCp1251MarksTo) |
                      BytesEqualTo(text + i, 0xAB, 0xBB);
      for (; bits != 0; bits &= bits - 1) NoteCp1251Mark(text, length, i + LowestSetBit(bits), marks);
    }
  }
  for (; i < length; ++i) {
    if (IsCp1251Mark(text[i])) NoteCp1251Mark(text, length, i, marks);
  }
}

// ContextCodeOf by a table for ASCII and the Cyrillic block (U+0400 to
// U+047F), where the letters and digits of a Unicode book are.
struct UnicodeCodes {
  uint8_t ascii[0x80];
  uint8_t cyrillic[0x80];
};

constexpr UnicodeCodes MakeUnicodeCodes() {
  UnicodeCodes codes{};
  for (int c = 0; c < 0x80; ++c) {
    codes.ascii[c] = ContextCodeOf(static_cast<char32_t>(c));
    codes.cyrillic[c] = ContextCodeOf(static_cast<char32_t>(0x400 + c));
  }
  return codes;
}

constexpr UnicodeCodes kUnicodeCodes = MakeUnicodeCodes();

constexpr bool NoCodeOutsideTable() {
  for (char32_t c = 0x80; c < 0x800; ++c) {
    if ((c < 0x400 || c >= 0x480) && ContextCodeOf(c) != 0) return false;
  }
  return true;
}

static_assert(NoCodeOutsideTable(), "every letter with a code lies in the table");

uint8_t CodeOfUnicode(char32_t c) {
  if (c < 0x80) return kUnicodeCodes.ascii[c];
  if (c - 0x400 < 0x80) return kUnicodeCodes.cyrillic[c - 0x400];
  return 0;
}

// A two-byte character (the Russian letters), without a call.
bool IsTwoByteLead(uint8_t b) { return b >= 0xC2 && b <= 0xDF; }
bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }
char32_t TwoByteCode(uint8_t lead, uint8_t next) {
  return (char32_t{lead & 0x1Fu} << 6) | (next & 0x3Fu);
}

// The walks over UTF-8: only ASCII and two-byte characters have codes, so
// any other byte is a character of no code of its own (a longer or a broken
// sequence gives the same letters as when decoded whole: a continuation
// byte is never a lead, and a broken sequence ends at the first byte that
// does not continue it).
uint8_t Utf8CodeBefore(const uint8_t* text, int64_t* p) {
  const int64_t last = *p - 1;
  if (last > 0 && IsContinuation(text[last]) && IsTwoByteLead(text[last - 1])) {
    *p = last - 1;
    return CodeOfUnicode(TwoByteCode(text[last - 1], text[last]));
  }
  *p = last;
  return text[last] < 0x80 ? CodeOfUnicode(text[last]) : 0;
}

uint8_t Utf8CodeAfter(const uint8_t* text, int64_t length, int64_t* p) {
  const uint8_t b = text[*p];
  if (*p + 1 < length && IsTwoByteLead(b) && IsContinuation(text[*p + 1])) {
    *p += 2;
    return CodeOfUnicode(TwoByteCode(b, text[*p - 1]));
  }
  ++*p;
  return b < 0x80 ? CodeOfUnicode(b) : 0;
}

// The marks' characters are U+00AB and U+00BB (C2 AB, C2 BB) and U+2012
// to U+2026 (E2 80 92 to E2 80 A6), decoded here: E2 and two continuation
// bytes are always well-formed.
void NoteUtf8Mark(const uint8_t* text, int64_t length, int64_t at, SourceMarks& marks) {
  if (at + 1 >= length || !IsContinuation(text[at + 1])) return;
  char32_t sign = text[at + 1];
  int sign_length = 2;
  if (text[at] == 0xE2) {
    if (at + 2 >= length || !IsContinuation(text[at + 2])) return;
    sign = 0x2000 | (char32_t{text[at + 1] & 0x3Fu} << 6) | (text[at + 2] & 0x3Fu);
    sign_length = 3;
  }
  MarkClass mark_class = MarkClass::kQuote;
  if (!ClassOfSign(sign, &mark_class)) return;
  const MarkContext context = ContextAround(
      at, at + sign_length, length, [text](int64_t* p) { return Utf8CodeBefore(text, p); },
      [text, length](int64_t* p) { return Utf8CodeAfter(text, length, p); });
  AddMark(marks, mark_class, context, sign);
}

void NoteUtf8(const uint8_t* text, int64_t length, SourceMarks& marks) {
  int64_t i = 0;
  if (kBlocksPay) {
    for (; i + kBlockBytes <= length; i += kBlockBytes) {
      uint32_t bits = BytesEqualTo(text + i, 0xC2, 0xE2);
      for (; bits != 0; bits &= bits - 1) NoteUtf8Mark(text, length, i + LowestSetBit(bits), marks);
    }
  }
  for (; i < length; ++i) {
    if (text[i] == 0xC2 || text[i] == 0xE2) NoteUtf8Mark(text, length, i, marks);
  }
}

char32_t Utf16Unit(const uint8_t* text, int64_t i, bool big_endian) {
  return big_endian ? (char32_t{text[i]} << 8) | text[i + 1] : text[i] | (char32_t{text[i + 1]} << 8);
}

// The unit at even byte i of `units` bytes, if a mark.
void NoteUtf16Unit(const uint8_t* text, int64_t units, int64_t i, bool big_endian,
                   SourceMarks& marks) {
  const char32_t unit = Utf16Unit(text, i, big_endian);
  MarkClass mark_class = MarkClass::kQuote;
  if (!ClassOfSign(unit, &mark_class)) return;
  const MarkContext context = ContextAround(
      i, i + 2, units,
      [text, big_endian](int64_t* p) {
        *p -= 2;
        return CodeOfUnicode(Utf16Unit(text, *p, big_endian));
      },
      [text, big_endian](int64_t* p) {
        *p += 2;
        return CodeOfUnicode(Utf16Unit(text, *p - 2, big_endian));
      });
  AddMark(marks, mark_class, context, unit);
}

// Surrogates (beyond the 16-bit plane) are no mark and no letter. The
// marks are « and » (a low byte AB or BB, high 00) and U+2012 to U+2026
// (high byte 20): a block's bytes tell where to look, the high bytes at
// odd places in little-endian order and the low ones at even places.
void NoteUtf16(const uint8_t* text, int64_t length, bool big_endian, SourceMarks& marks) {
  const int64_t units = length & ~int64_t{1};
  constexpr uint32_t kEvenBytes = 0x5555;
  const uint32_t high_bytes = big_endian ? kEvenBytes : kEvenBytes << 1;
  int64_t i = 0;
  if (kBlocksPay) {
    for (; i + kBlockBytes <= units; i += kBlockBytes) {
      uint32_t bits = (BytesEqualTo(text + i, 0x20) & high_bytes) |
                      (BytesEqualTo(text + i, 0xAB, 0xBB) & ~high_bytes & 0xFFFF);
      for (; bits != 0; bits &= bits - 1) {
        NoteUtf16Unit(text, units, (i + LowestSetBit(bits)) & ~int64_t{1}, big_endian, marks);
      }
    }
  }
  for (; i < units; i += 2) NoteUtf16Unit(text, units, i, big_endian, marks);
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

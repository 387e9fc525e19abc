#include "passes/input/unicode_text.h"

#include <cstddef>

#include "charset/byte_blocks.h"
#include "charset/cp1251.h"
#include "charset/cp866.h"
#include "charset/tables.h"
#include "passes/input/cp1251_signs.h"

namespace {

// What a character becomes: nothing, one cp866 byte, a cp1251 sign by its
// own rule, "?", or a change to the letter before it (a combining breve or
// diaeresis). The first two are the fast path's: it writes the image and
// counts the kind as the bytes written.
enum CharKind : uint8_t {
  kDropped = 0,
  kOneByte = 1,
  kSign = 2,
  kUnknown = 3,
  kBreve = 4,
  kDiaeresis = 5,
};

struct CharImage {
  uint8_t kind = kUnknown;
  uint8_t image = '?';
};

// The characters the tables cover: U+0000 to U+07FF (Latin, combining
// marks, Cyrillic) and U+2000 to U+25FF (spaces, dashes, quotes, signs, box
// drawing); the rest is "?" but for two of them.
constexpr char32_t kLowEnd = 0x800;
constexpr char32_t kSignsStart = 0x2000;
constexpr char32_t kSignsEnd = 0x2600;

struct UnicodeImages {
  CharImage low[kLowEnd];
  CharImage signs[kSignsEnd - kSignsStart];
};

// A cp1251 byte as the cp1251 conversion takes it.
constexpr CharImage FromCp1251(int b) {
  if (IsDroppedOnReading(static_cast<char32_t>(b))) return {kDropped, 0};
  if (b < 0x80) return {kOneByte, static_cast<uint8_t>(b)};
  if (IsCp1251Sign(b)) return {kSign, static_cast<uint8_t>(b)};
  return {kOneByte, kCp1251ToDos[b - 0x80]};
}

constexpr void Set(UnicodeImages& images, char32_t c, CharImage image) {
  if (c < kLowEnd) {
    images.low[c] = image;
  } else if (c >= kSignsStart && c < kSignsEnd) {
    images.signs[c - kSignsStart] = image;
  }
}

// Characters neither code page holds, read as a cp1251 byte.
struct StandIn {
  char32_t first;
  char32_t last;
  uint8_t cp1251;
};

constexpr StandIn kStandIns[] = {
    // Pre-reform letters as today's: ѣ е, і и, ѳ ф, ѵ и (with its double
    // grave too). cp1251 has "І" and "і" for Ukrainian, as the Latin "I",
    // "i"; a Unicode book means the Russian letter.
    {0x0462, 0x0462, 0xC5}, {0x0463, 0x0463, 0xE5},  // Ѣ ѣ
    {0x0406, 0x0406, 0xC8}, {0x0456, 0x0456, 0xE8},  // І і
    {0x0472, 0x0472, 0xD4}, {0x0473, 0x0473, 0xF4},  // Ѳ ѳ
    {0x0474, 0x0474, 0xC8}, {0x0475, 0x0475, 0xE8},  // Ѵ ѵ
    {0x0476, 0x0476, 0xC8}, {0x0477, 0x0477, 0xE8},  // Ѷ ѷ
    // Cyrillic е and и with a grave accent lose it.
    {0x0400, 0x0400, 0xC5}, {0x0450, 0x0450, 0xE5},  // Ѐ ѐ
    {0x040D, 0x040D, 0xC8}, {0x045D, 0x045D, 0xE8},  // Ѝ ѝ
    // Spaces of every width, the narrow no-break one among them.
    {0x2000, 0x200A, ' '}, {0x202F, 0x202F, ' '}, {0x205F, 0x205F, ' '},
    // Dashes: the figure dash and the horizontal bar as the em dash; the
    // hyphens and the minus sign as the hyphen.
    {0x2012, 0x2012, kCp1251EmDash}, {0x2015, 0x2015, kCp1251EmDash},
    {0x2010, 0x2011, '-'}, {0x2212, 0x2212, '-'},
    // The reversed quotes as the plain ones.
    {0x201B, 0x201B, '\''}, {0x201F, 0x201F, '"'},
};

// The Latin letters with accents (U+00C0 to U+017F) without them; "?" where
// the letter has no plain one (æ, ß, þ, ŋ, œ) and for × and ÷.
constexpr char kLatinBases[] =
    "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"  // U+00C0-U+00FF
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKk?LlLlLlL"  // U+0100-U+013F
    "lLlNnNnNnn??OoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";  // U+0140-U+017F

constexpr UnicodeImages MakeUnicodeImages() {
  UnicodeImages images{};
  for (int i = 0; i < 128; ++i) {
    Set(images, kCp866ToUnicode[i], {kOneByte, static_cast<uint8_t>(0x80 + i)});
  }
  // cp1251's own rules where both code pages hold a character. Its 0x98 is
  // unassigned: U+0098, a control, is no character of it.
  for (int b = 0; b < 0x80; ++b) Set(images, static_cast<char32_t>(b), FromCp1251(b));
  for (int i = 0; i < 128; ++i) {
    if (i != 0x18) Set(images, kCp1251ToUnicode[i], FromCp1251(0x80 + i));
  }
  for (const StandIn& stand_in : kStandIns) {
    for (char32_t c = stand_in.first; c <= stand_in.last; ++c) {
      Set(images, c, FromCp1251(stand_in.cp1251));
    }
  }
  for (char32_t c = 0xC0; c < 0x180; ++c) {
    const char base = kLatinBases[c - 0xC0];
    if (base != '?') Set(images, c, {kOneByte, static_cast<uint8_t>(base)});
  }
  // Combining accents go (stress marks among them), but for the two that
  // make й and ё of a decomposed text.
  for (char32_t c = 0x0300; c < 0x0370; ++c) Set(images, c, {kDropped, 0});
  Set(images, 0x0306, {kBreve, 0});
  Set(images, 0x0308, {kDiaeresis, 0});
  // Zero-width spaces and joiners and the direction marks show nothing.
  for (char32_t c = 0x200B; c <= 0x200F; ++c) Set(images, c, {kDropped, 0});
  Set(images, 0x2060, {kDropped, 0});
  return images;
}

constexpr UnicodeImages kImages = MakeUnicodeImages();

CharImage ImageOf(char32_t c) {
  if (c < kLowEnd) return kImages.low[c];
  if (c >= kSignsStart && c < kSignsEnd) return kImages.signs[c - kSignsStart];
  if (c == 0x3000) return {kOneByte, ' '};  // the ideographic space
  if (c == 0xFEFF) return {kDropped, 0};    // a byte-order mark inside the text
  return {};
}

// Whether the em dash is followed by a blank: the same blanks as in cp1251,
// and the other spaces, which become one.
bool IsBlankCharacter(char32_t c) {
  if (c < 0x80) return IsBlankAfterDash(static_cast<int>(c));
  const CharImage image = ImageOf(c);
  return image.kind == kOneByte && image.image == ' ';
}

// Replaces the letter just written by the one the combining mark makes of
// it (и й, е ё, and their capitals); on any other the mark just goes.
void ComposeWithLast(WorkingTexts& texts, uint8_t mark) {
  if (texts.TargetLength == 0) return;
  uint8_t& last = texts.TargetText[texts.TargetLength - 1];
  if (mark == kBreve) {
    if (last == 0xA8) last = 0xA9;  // и й
    if (last == 0x88) last = 0x89;  // И Й
  } else {
    if (last == 0xA5) last = 0xF1;  // е ё
    if (last == 0x85) last = 0xF0;  // Е Ё
  }
}

// Appends what a character becomes; `blank_follows` is asked only of an em
// dash, `line_ends` only of the not sign.
template <typename BlankFollows, typename LineEnds>
void AppendImage(WorkingTexts& texts, CharImage image, BlankFollows blank_follows,
                 LineEnds line_ends, int64_t* unknown) {
  switch (image.kind) {
    case kDropped:
      break;
    case kOneByte:
      AppendToTarget(texts, image.image);
      break;
    case kSign:
      AppendCp1251Sign(texts, image.image, image.image == kCp1251EmDash && blank_follows(),
                       image.image == kCp1251NotSign && line_ends());
      break;
    case kBreve:
    case kDiaeresis:
      ComposeWithLast(texts, image.kind);
      break;
    default:
      AppendToTarget(texts, '?');
      ++*unknown;
      break;
  }
}

// The fast path over UTF-8 takes a byte at a time and carries no more
// from one byte to the next than which lead byte came before it, so that no
// byte waits for the width of the character before: the image of each byte
// is looked up in the row of the lead before it. After a character's end
// (row 0), an ASCII byte gives its image and the lead of a two-byte
// character gives nothing yet; after the lead C1 + r (row r), a
// continuation byte gives the image of the two. Any other byte, and a
// character with a rule of its own or none, stops the fast path ("?" kind).
// An entry is the image's kind in its low byte and the image above it; the
// rows lie one after the other, and a byte's row is kept as the offset of
// its first entry.
constexpr int kPairRows = 31;

struct PairTables {
  uint16_t row_after[256];
  uint16_t entry[kPairRows * 256];
};

constexpr uint16_t PairEntry(CharImage image) {
  return static_cast<uint16_t>(image.image << 8 | image.kind);
}

constexpr PairTables MakePairTables() {
  PairTables tables{};
  for (int i = 0; i < kPairRows * 256; ++i) tables.entry[i] = PairEntry(CharImage{});
  for (int b = 0; b < 256; ++b) {
    const bool lead = b >= 0xC2 && b <= 0xDF;
    tables.row_after[b] = static_cast<uint16_t>(lead ? (b - 0xC1) * 256 : 0);
    if (b < 0x80) tables.entry[b] = PairEntry(kImages.low[b]);
    if (lead) tables.entry[b] = PairEntry({kDropped, 0});
  }
  for (int row = 1; row < kPairRows; ++row) {
    const int lead = 0xC1 + row;
    for (int b = 0x80; b < 0xC0; ++b) {
      tables.entry[row * 256 + b] = PairEntry(kImages.low[((lead & 0x1F) << 6) | (b & 0x3F)]);
    }
  }
  return tables;
}

constexpr PairTables kPairs = MakePairTables();

// The characters from Cursor on that become one byte or none, ASCII and
// two-byte UTF-8, up to the first other one. A byte writes at most one, so
// the room of the stretch's length does; a lead byte writes a byte it does
// not count.
void CopyUtf8Stretch(WorkingTexts& texts) {
  const int64_t count = NextStretchWithRoom(texts);
  if (count == 0) return;
  const uint8_t* in = texts.SourceText;
  uint8_t* out = texts.TargetText;
  int64_t written = texts.TargetLength;
  int64_t i = texts.Cursor;
  const int64_t end = i + count;
  uint32_t row = 0;
  const bool blocks = ShufflePays();
  while (i < end) {
    // Sixteen bytes at once while they are ASCII and Russian letters; a
    // block writes no more than it reads, up to sixteen bytes.
    if (blocks && row == 0 && end - i > kBlockBytes) {
      const BlockRun run = ConvertUtf8Run(in + i, end - i, out + written);
      i += run.taken;
      written += run.written;
      if (i >= end) break;
    }
    const uint32_t b = in[i];
    const uint32_t entry = kPairs.entry[row + b];
    const uint32_t kind = entry & 0xFFu;
    if (kind > kOneByte) break;
    out[written] = static_cast<uint8_t>(entry >> 8);
    written += kind;
    row = kPairs.row_after[b];
    ++i;
  }
  texts.TargetLength = written;
  // A lead read last belongs to the character read next.
  texts.Cursor = i - (row != 0);
}

bool HasUtf8Mark(const WorkingTexts& texts) {
  return texts.SourceLength >= 3 && texts.SourceText[0] == 0xEF && texts.SourceText[1] == 0xBB &&
         texts.SourceText[2] == 0xBF;
}

template <bool kBigEndian>
char32_t Utf16Unit(const uint8_t* text, int64_t at) {
  return kBigEndian ? (char32_t{text[at]} << 8) | text[at + 1]
                    : text[at] | (char32_t{text[at + 1]} << 8);
}

// One character of UTF-16 at `at`: a unit, or a surrogate pair. A lone
// surrogate (two bytes) and an odd last byte are not valid.
template <bool kBigEndian>
DecodedCharacter DecodeUtf16(const uint8_t* text, int64_t at, int64_t length) {
  if (at + 1 >= length) return {0, 1, false};
  const char32_t unit = Utf16Unit<kBigEndian>(text, at);
  if (unit < 0xD800 || unit > 0xDFFF) return {unit, 2, true};
  if (unit <= 0xDBFF && at + 3 < length) {
    const char32_t low = Utf16Unit<kBigEndian>(text, at + 2);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      return {0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 4, true};
    }
  }
  return {unit, 2, false};
}

// The units from Cursor on below U+0800 that become one byte or none:
// sixteen at once while they are ASCII and Russian letters, else one at a
// time. A unit takes two bytes and writes at most one (a block sixteen, all
// its own).
template <bool kBigEndian>
void CopyUtf16Stretch(WorkingTexts& texts) {
  const int64_t count = NextStretchWithRoom(texts);
  if (count == 0) return;
  const uint8_t* in = texts.SourceText;
  uint8_t* out = texts.TargetText;
  int64_t written = texts.TargetLength;
  int64_t i = texts.Cursor;
  const int64_t end = i + count;
  while (i + 1 < end) {
    if (kBlocksPay && end - i >= 2 * kBlockBytes) {
      const int taken = LeadingUnmarked(ConvertUtf16Letters(in + i, out + written, kBigEndian));
      i += 2 * taken;
      written += taken;
      if (taken == kBlockBytes) continue;
    }
    const char32_t unit = Utf16Unit<kBigEndian>(in, i);
    if (unit >= kLowEnd) break;
    const CharImage image = kImages.low[unit];
    if (image.kind > kOneByte) break;
    out[written] = image.image;
    written += image.kind;
    i += 2;
  }
  texts.TargetLength = written;
  texts.Cursor = i;
}

template <bool kBigEndian>
int64_t ConvertUtf16(WorkingTexts& texts) {
  texts.TargetLength = 0;
  const bool marked = texts.SourceLength >= 2 &&
                      Utf16Unit<kBigEndian>(texts.SourceText, 0) == 0xFEFF;
  texts.Cursor = marked ? 2 : 0;
  int64_t unknown = 0;
  while (texts.Cursor < texts.SourceLength && !texts.MemoryExhausted) {
    CopyUtf16Stretch<kBigEndian>(texts);
    if (texts.Cursor >= texts.SourceLength) break;
    const uint8_t* text = texts.SourceText;
    const DecodedCharacter c = DecodeUtf16<kBigEndian>(text, texts.Cursor, texts.SourceLength);
    const int64_t next = texts.Cursor + c.length;
    const auto blank_follows = [&texts, text, next] {
      if (next >= texts.SourceLength) return true;
      const DecodedCharacter after = DecodeUtf16<kBigEndian>(text, next, texts.SourceLength);
      return after.valid && IsBlankCharacter(after.code);
    };
    const auto line_ends = [text, next, &texts] {
      int64_t at = next;
      while (at + 1 < texts.SourceLength &&
             IsBlankBeforeLineEnd(static_cast<int>(Utf16Unit<kBigEndian>(text, at)))) {
        at += 2;
      }
      if (at + 1 >= texts.SourceLength) return true;
      const char32_t unit = Utf16Unit<kBigEndian>(text, at);
      return unit == '\n' || unit == '\f';
    };
    AppendImage(texts, c.valid ? ImageOf(c.code) : CharImage{}, blank_follows, line_ends,
                &unknown);
    texts.Cursor = next;
  }
  return unknown;
}

}  // namespace

DecodedCharacter DecodeUtf8(const uint8_t* text, int64_t at, int64_t length) {
  const uint8_t lead = text[at];
  if (lead < 0x80) return {lead, 1, true};
  int follow_count = 0;
  char32_t code = 0;
  // The bounds of the first continuation byte: narrower after E0, ED, F0
  // and F4, which would give overlong forms, surrogates or too high a code.
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    follow_count = 1;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    follow_count = 2;
    code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    follow_count = 3;
    code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {lead, 1, false};
  }
  for (int i = 1; i <= follow_count; ++i) {
    if (at + i >= length) return {0, i, false};
    const uint8_t b = text[at + i];
    if (b < low || b > high) return {0, i, false};
    low = 0x80;
    high = 0xBF;
    code = (code << 6) | (b & 0x3Fu);
  }
  return {code, follow_count + 1, true};
}

namespace {

bool HasCyrillicLead(const uint8_t* text, int64_t length) {
  int64_t i = 0;
  for (; kBlocksPay && length - i >= kBlockBytes; i += kBlockBytes) {
    if (BytesEqualTo(text + i, 0xD0, 0xD1) != 0) return true;
  }
  for (; i < length; ++i) {
    if ((text[i] & 0xFE) == 0xD0) return true;
  }
  return false;
}

}  // namespace

namespace {

// The length of the valid UTF-8 that `text` begins with: up to the first
// broken sequence, or the whole `length`. A lead byte last in the text is
// cut short, and is where the valid text ends.
int64_t ValidUtf8Prefix(const uint8_t* text, int64_t length) {
  uint32_t row = 0;
  int64_t i = 0;
  while (i < length) {
    // Sixteen bytes of ASCII and two-byte characters at once: every lead
    // byte is followed by a continuation byte, and every continuation byte
    // follows a lead; a lead last in a block has its follower first in the
    // next (`carry`), so that a block's load waits for no verdict.
    if (kBlocksPay && row == 0) {
      uint32_t carry = 0;
      while (length - i >= kBlockBytes) {
        const uint8_t* block = text + i;
        const uint32_t high = BytesInRange(block, 0x80, 0xFF);
        const uint32_t follower = BytesInRange(block, 0x80, 0xBF);
        const uint32_t lead = BytesInRange(block, 0xC2, 0xDF);
        const uint32_t after_lead = AfterLeads(lead, carry);
        const uint32_t other = (high & ~(follower | lead)) | (follower ^ after_lead);
        if (other != 0) {
          // The bytes before the first other one are checked; a lead just
          // before it goes to the byte-at-a-time path with it.
          const int checked = LowestSetBit(other);
          i += checked - static_cast<int>((after_lead >> checked) & 1);
          carry = 0;
          break;
        }
        i += kBlockBytes;
        carry = lead >> (kBlockBytes - 1);
      }
      // A lead last in the last block is read again with its follower.
      i -= carry;
      if (i >= length) break;
    }
    // Else a byte of the fast path's, or one character of any other kind.
    const uint32_t b = text[i];
    if ((kPairs.entry[row + b] & 0xFFu) <= kOneByte) {
      row = kPairs.row_after[b];
      ++i;
      continue;
    }
    i -= row != 0;
    row = 0;
    const DecodedCharacter c = DecodeUtf8(text, i, length);
    if (!c.valid) return i;
    i += c.length;
  }
  return i - (row != 0);
}

// The D0 and D1 bytes of [from, to): in valid UTF-8 the leads of Cyrillic
// letters.
int64_t CyrillicLeads(const uint8_t* from, const uint8_t* to) {
  int64_t leads = 0;
  for (; from < to; ++from) leads += (*from & 0xFE) == 0xD0;
  return leads;
}

}  // namespace

bool IsUtf8WithCyrillic(const uint8_t* text, int64_t length) {
  // In valid UTF-8 a D0 or D1 byte is the lead of a Cyrillic letter, and a
  // Russian book has one in its first words: looked for apart, it costs a
  // text without one a scan.
  return ValidUtf8Prefix(text, length) == length && HasCyrillicLead(text, length);
}

bool IsUtf8WithFewFlaws(const uint8_t* text, int64_t length) {
  // Past the flaws a text may have a bad byte's stretch ends the read: a
  // text in a code page has a broken sequence at nearly every letter.
  const int64_t most_flaws = (length - 1) / kBytesPerFlaw;
  int64_t flaws = 0;
  int64_t cyrillic = 0;
  int64_t at = 0;
  while (at < length) {
    const int64_t valid = ValidUtf8Prefix(text + at, length - at);
    cyrillic += CyrillicLeads(text + at, text + at + valid);
    at += valid;
    if (at >= length) break;
    const DecodedCharacter c = DecodeUtf8(text, at, length);
    // A character cut by the text's end is a download cut short, no flaw.
    if (at + c.length >= length && text[at] >= 0xC2 && text[at] <= 0xF4) break;
    at += c.length;
    if (++flaws > most_flaws) return false;
  }
  return cyrillic > 0 && cyrillic >= kCyrillicPerFlaw * flaws;
}

int64_t ConvertUtf8Text(WorkingTexts& texts) {
  texts.TargetLength = 0;
  texts.Cursor = HasUtf8Mark(texts) ? 3 : 0;
  int64_t unknown = 0;
  while (texts.Cursor < texts.SourceLength && !texts.MemoryExhausted) {
    CopyUtf8Stretch(texts);
    if (texts.Cursor >= texts.SourceLength) break;
    const DecodedCharacter c = DecodeUtf8(texts.SourceText, texts.Cursor, texts.SourceLength);
    const int64_t next = texts.Cursor + c.length;
    const auto blank_follows = [&texts, next] {
      if (next >= texts.SourceLength) return true;
      const DecodedCharacter after = DecodeUtf8(texts.SourceText, next, texts.SourceLength);
      return after.valid && IsBlankCharacter(after.code);
    };
    const auto line_ends = [&texts, next] {
      return LineEndsFrom(texts.SourceText, next, texts.SourceLength);
    };
    AppendImage(texts, c.valid ? ImageOf(c.code) : CharImage{}, blank_follows, line_ends,
                &unknown);
    texts.Cursor = next;
  }
  return unknown;
}

int64_t ConvertUtf16Text(WorkingTexts& texts, bool big_endian) {
  return big_endian ? ConvertUtf16<true>(texts) : ConvertUtf16<false>(texts);
}

#include "passes/input/codepage.h"

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "charset/byte_blocks.h"
#include "charset/cp1251.h"
#include "charset/cp866.h"
#include "charset/koi8r.h"
#include "charset/tables.h"
#include "passes/input/cp1251_signs.h"
#include "passes/input/encoding_detection.h"
#include "passes/input/unicode_text.h"
#include "platform/console.h"

namespace {

constexpr auto kConvertingMessage = Cp866("\nСмена кодировки на DOS...");
constexpr auto kUnknownCountMessage = Cp866("\nЗаменено на \"?\" символов: ");

// What the step makes of a byte: nothing (NUL and CR), one byte from the
// table, or several by a rule of its own.
enum ByteKind : uint8_t { kDropped = 0, kOneByte = 1, kOwnRule = 2 };

struct ByteTables {
  uint8_t kind[256];
  uint8_t image[256];
};

// The bytes from 0x80 as they are, for cp866. An array rather than a null
// table: a compiler checking for null pointers will not compare one in a
// constant expression.
struct HighBytes {
  uint8_t of[128];
};

constexpr HighBytes MakeHighBytesAsTheyAre() {
  HighBytes high{};
  for (int b = 0; b < 128; ++b) high.of[b] = static_cast<uint8_t>(0x80 + b);
  return high;
}

constexpr HighBytes kHighBytesAsTheyAre = MakeHighBytesAsTheyAre();

// ASCII as it is, the bytes from 0x80 through `high`, and with `signs` the
// six cp1251 signs by their own rules.
constexpr ByteTables MakeByteTables(const uint8_t (&high)[128], bool signs) {
  ByteTables tables{};
  for (int b = 0; b < 256; ++b) {
    tables.kind[b] = IsDroppedOnReading(static_cast<char32_t>(b)) ? kDropped
                     : signs && IsCp1251Sign(b)                    ? kOwnRule
                                                                   : kOneByte;
    tables.image[b] = static_cast<uint8_t>(b < 0x80 ? b : high[b - 0x80]);
  }
  return tables;
}

constexpr ByteTables kWinBytes = MakeByteTables(kCp1251ToDos, true);
constexpr ByteTables kDosBytes = MakeByteTables(kHighBytesAsTheyAre.of, false);
constexpr ByteTables kKoi8rBytes = MakeByteTables(kKoi8rToDos, false);

// The bytes from Cursor on that stand for one byte or for none, up to the
// first with a rule of its own: sixteen at once while they stand for one
// byte or none (the blocks' run), else one table look a byte, with no
// branch on whether a byte is dropped.
void CopyByTables(WorkingTexts& texts, const ByteTables& tables,
                  BlockRun (*blocks)(const uint8_t*, int64_t, uint8_t*)) {
  // No byte in the stretch writes more than one.
  const int64_t count = NextStretchWithRoom(texts);
  if (count == 0) return;
  const uint8_t* in = texts.SourceText;
  uint8_t* out = texts.TargetText;
  int64_t written = texts.TargetLength;
  int64_t i = texts.Cursor;
  const int64_t end = i + count;
  while (i < end) {
    // A block writes sixteen bytes: there is room, since no byte before it
    // took more than its own.
    if (kBlocksPay && end - i >= kBlockBytes) {
      const BlockRun run = blocks(in + i, end - i, out + written);
      i += run.taken;
      written += run.written;
      if (i >= end) break;
    }
    const uint8_t b = in[i];
    const uint8_t kind = tables.kind[b];
    if (kind == kOwnRule) break;
    out[written] = tables.image[b];
    written += kind;
    ++i;
  }
  texts.TargetLength = written;
  texts.Cursor = i;
}

// A cp1251 sign spelled out in what cp866 can show.
void ConvertSign(WorkingTexts& texts, uint8_t b) {
  const int64_t next = texts.Cursor + 1;
  const bool last = next >= texts.SourceLength;
  AppendCp1251Sign(texts, b, last || IsBlankAfterDash(texts.SourceText[next]),
                   b == kCp1251NotSign && LineEndsFrom(texts.SourceText, next, texts.SourceLength));
}

void Convert(WorkingTexts& texts, const ByteTables& tables,
             BlockRun (*blocks)(const uint8_t*, int64_t, uint8_t*)) {
  texts.TargetLength = 0;
  texts.Cursor = 0;
  while (texts.Cursor < texts.SourceLength && !texts.MemoryExhausted) {
    CopyByTables(texts, tables, blocks);
    if (texts.Cursor >= texts.SourceLength) break;
    // A stretch ends before a sign, or after its last byte.
    const uint8_t b = texts.SourceText[texts.Cursor];
    if (tables.kind[b] != kOwnRule) continue;
    ConvertSign(texts, b);
    ++texts.Cursor;
  }
}

// The single-byte code pages have a cp866 byte for every byte, the Unicode
// readers count what has none: each reading returns how many characters
// became "?".
int64_t ReadCp1251(WorkingTexts& texts) {
  ConvertWinText(texts);
  return 0;
}

int64_t ReadCp866(WorkingTexts& texts) {
  CopyDosText(texts);
  return 0;
}

int64_t ReadKoi8r(WorkingTexts& texts) {
  ConvertKoi8rText(texts);
  return 0;
}

int64_t ReadUtf16LittleEndian(WorkingTexts& texts) { return ConvertUtf16Text(texts, false); }
int64_t ReadUtf16BigEndian(WorkingTexts& texts) { return ConvertUtf16Text(texts, true); }

// What the step says of each encoding after the check and how it reads the
// text: a text not in cp866 changes code page, said before it is read; a
// cp866 or undecided one is copied. A row for each TextEncoding, in its
// order.
struct EncodingRow {
  TextEncoding encoding;
  const char* verdict;  // ASCII
  bool changes_code_page;
  int64_t (*read)(WorkingTexts& texts);
};

constexpr EncodingRow kEncodingRows[] = {
    {TextEncoding::kCp1251, " [WIN]...", true, ReadCp1251},
    {TextEncoding::kCp866, " [DOS]...", false, ReadCp866},
    {TextEncoding::kUndecided, " [XEZ]...", false, ReadCp866},
    {TextEncoding::kUtf8, " [UTF]...", true, ConvertUtf8Text},
    {TextEncoding::kUtf16LittleEndian, " [UTF]...", true, ReadUtf16LittleEndian},
    {TextEncoding::kUtf16BigEndian, " [UTF]...", true, ReadUtf16BigEndian},
    {TextEncoding::kKoi8r, " [KOI]...", true, ReadKoi8r},
};

constexpr bool RowsInOrder() {
  int index = 0;
  for (const EncodingRow& row : kEncodingRows) {
    if (static_cast<int>(row.encoding) != index++) return false;
  }
  return index == kTextEncodingCount;
}
static_assert(RowsInOrder(), "kEncodingRows has a row for each encoding, in order");

void PrintUnknownCount(int64_t unknown) {
  char count[32];
  const int length = std::snprintf(count, sizeof count, "%" PRId64, unknown);
  ConsoleWrite(kUnknownCountMessage);
  ConsoleWrite(count, static_cast<std::size_t>(length));
}

}  // namespace

void ConvertWinText(WorkingTexts& texts) { Convert(texts, kWinBytes, ConvertWinRun); }

void CopyDosText(WorkingTexts& texts) { Convert(texts, kDosBytes, CopyDosRun); }

void ConvertKoi8rText(WorkingTexts& texts) {
  texts.TargetLength = 0;
  texts.Cursor = 0;
  // No byte writes more than one: the room is made once.
  if (!TargetHasRoom(texts, static_cast<std::size_t>(texts.SourceLength))) return;
  const uint8_t* in = texts.SourceText;
  uint8_t* out = texts.TargetText;
  int64_t written = 0;
  for (int64_t i = 0; i < texts.SourceLength; ++i) {
    const uint8_t b = in[i];
    out[written] = kKoi8rBytes.image[b];
    written += kKoi8rBytes.kind[b];
  }
  texts.TargetLength = written;
  texts.Cursor = texts.SourceLength;
}

TextEncoding ConvertCodePage(WorkingTexts& texts) {
  const TextEncoding encoding = DetectTextEncoding(texts);
  const EncodingRow& row = kEncodingRows[static_cast<int>(encoding)];
  ConsoleWrite(row.verdict, std::strlen(row.verdict));
  if (row.changes_code_page) ConsoleWrite(kConvertingMessage);
  const int64_t unknown = row.read(texts);
  if (unknown > 0) PrintUnknownCount(unknown);
  return encoding;
}

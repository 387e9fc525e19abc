#include "passes/codepage.h"

#include <cstring>

#include "charset/byte_blocks.h"
#include "charset/byte_counts.h"
#include "charset/cp1251.h"
#include "charset/cp866.h"
#include "charset/tables.h"
#include "passes/cp1251_signs.h"
#include "passes/encoding_detection.h"
#include "passes/other_encodings.h"
#include "platform/console.h"

namespace {

constexpr auto kCheckingMessage = Cp866("\nПроверка кодировки...");
constexpr auto kWinVerdict = Cp866(" [WIN]...");
constexpr auto kDosVerdict = Cp866(" [DOS]...");
constexpr auto kXezVerdict = Cp866(" [XEZ]...");
constexpr auto kConvertingMessage = Cp866("\nСмена кодировки на DOS...");

// What the step makes of a byte: nothing (NUL and CR), one byte from the
// table, or several by a rule of its own.
enum ByteKind : uint8_t { kDropped = 0, kOneByte = 1, kOwnRule = 2 };

struct ByteTables {
  uint8_t kind[256];
  uint8_t image[256];
};

constexpr bool IsDropped(int b) { return b == 0x00 || b == 0x0D; }

// cp1251: ASCII as it is, the rest through kCp1251ToDos, six signs by
// their own rules.
constexpr ByteTables MakeWinTables() {
  ByteTables tables{};
  for (int b = 0; b < 256; ++b) {
    tables.kind[b] = IsDropped(b) ? kDropped : IsCp1251Sign(b) ? kOwnRule : kOneByte;
    tables.image[b] = static_cast<uint8_t>(b < 0x80 ? b : kCp1251ToDos[b - 0x80]);
  }
  return tables;
}

// cp866: every byte as it is.
constexpr ByteTables MakeDosTables() {
  ByteTables tables{};
  for (int b = 0; b < 256; ++b) {
    tables.kind[b] = IsDropped(b) ? kDropped : kOneByte;
    tables.image[b] = static_cast<uint8_t>(b);
  }
  return tables;
}

constexpr ByteTables kWinBytes = MakeWinTables();
constexpr ByteTables kDosBytes = MakeDosTables();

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
  const bool last = texts.Cursor + 1 >= texts.SourceLength;
  AppendCp1251Sign(texts, b, last || IsBlankAfterDash(texts.SourceText[texts.Cursor + 1]));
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

}  // namespace

CodePageVerdict CodePageOfCounts(const ByteCounts& counts) {
  int64_t dos = 0;
  int64_t win = 0;
  for (int value = 0; value < 256; ++value) {
    dos += kCodepageHint[value] == 'D' ? counts.of[value] : 0;
    win += kCodepageHint[value] == 'W' ? counts.of[value] : 0;
  }
  if (win > dos) return CodePageVerdict::kWin;
  if (win < dos) return CodePageVerdict::kDos;
  return CodePageVerdict::kXez;
}

CodePageVerdict CountCodePage(const WorkingTexts& texts) {
  return CodePageOfCounts(CountBytes(texts.SourceText, texts.SourceLength));
}

CodePageVerdict DetectCodePage(const WorkingTexts& texts) {
  ConsoleWrite(kCheckingMessage);
  const CodePageVerdict verdict = CountCodePage(texts);
  if (verdict == CodePageVerdict::kWin) {
    ConsoleWrite(kWinVerdict);
  } else if (verdict == CodePageVerdict::kDos) {
    ConsoleWrite(kDosVerdict);
  } else {
    ConsoleWrite(kXezVerdict);
  }
  return verdict;
}

void ConvertWinText(WorkingTexts& texts) { Convert(texts, kWinBytes, ConvertWinRun); }

void ConvertToDos(WorkingTexts& texts) {
  ConsoleWrite(kConvertingMessage);
  ConvertWinText(texts);
}

void CopyDosText(WorkingTexts& texts) { Convert(texts, kDosBytes, CopyDosRun); }

void RunCodePageStep(WorkingTexts& texts) {
  ConsoleWrite(kCheckingMessage);
  const TextEncoding encoding = DetectTextEncoding(texts);
  switch (encoding) {
    case TextEncoding::kCp1251:
      ConsoleWrite(kWinVerdict);
      ConvertToDos(texts);
      break;
    case TextEncoding::kCp866:
      ConsoleWrite(kDosVerdict);
      CopyDosText(texts);
      break;
    case TextEncoding::kUndecided:
      ConsoleWrite(kXezVerdict);
      CopyDosText(texts);
      break;
    default:  // UTF-8, UTF-16, KOI8-R
      ConvertOtherEncoding(texts, encoding);
      break;
  }
  SwapTexts(texts);
  texts.SourceLength = texts.TargetLength;
  texts.SourceText[texts.SourceLength] = 0;
}

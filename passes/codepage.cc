#include "passes/codepage.h"

#include "charset/cp866.h"
#include "charset/tables.h"
#include "driver/buffers.h"
#include "passes/fast_paths.h"
#include "platform/console.h"
#include "platform/worker_thread.h"

namespace {

constexpr auto kCheckingMessage = Cp866("\nПроверка кодировки...");
constexpr auto kWinVerdict = Cp866(" [WIN]...");
constexpr auto kDosVerdict = Cp866(" [DOS]...");
constexpr auto kXezVerdict = Cp866(" [XEZ]...");
constexpr auto kConvertingMessage = Cp866("\nСмена кодировки на DOS...");

void AppendText(const char* text) {
  while (*text != '\0') AppendToTarget(static_cast<uint8_t>(*text++));
}

// Fast path of the count: how often each byte value occurs, four tallies
// taken in turn so that equal neighbours do not wait for each other; then
// each value's count goes to its class.
void CountHintsByValue(int64_t* dos, int64_t* win) {
  uint32_t tallies[4][256] = {};
  const uint8_t* text = SourceText;
  int64_t i = 0;
  while (i < SourceLength) {
    // A tally holds at most this many before it is emptied into the sums.
    const int64_t end = SourceLength - i > (int64_t{1} << 30) ? i + (int64_t{1} << 30) : SourceLength;
    for (; i + 4 <= end; i += 4) {
      ++tallies[0][text[i]];
      ++tallies[1][text[i + 1]];
      ++tallies[2][text[i + 2]];
      ++tallies[3][text[i + 3]];
    }
    for (; i < end; ++i) ++tallies[0][text[i]];
    for (int value = 0; value < 256; ++value) {
      const int64_t count = int64_t{tallies[0][value]} + tallies[1][value] + tallies[2][value] +
                            tallies[3][value];
      *dos += kCodepageHint[value] == 'D' ? count : 0;
      *win += kCodepageHint[value] == 'W' ? count : 0;
      for (auto& tally : tallies) tally[value] = 0;
    }
  }
  // Cursor is left alone: the conversion may be running on another thread.
}

}  // namespace

CodePageVerdict DetectCodePage() {
  ConsoleWrite(kCheckingMessage);
  int64_t dos = 0;
  int64_t win = 0;
  if (FastPathsOn) {
    CountHintsByValue(&dos, &win);
  } else {
    for (Cursor = 0; Cursor < SourceLength; ++Cursor) {
      const char hint = kCodepageHint[SourceText[Cursor]];
      dos += hint == 'D';
      win += hint == 'W';
    }
  }
  if (win > dos) {
    ConsoleWrite(kWinVerdict);
    return CodePageVerdict::kWin;
  }
  if (win < dos) {
    ConsoleWrite(kDosVerdict);
    return CodePageVerdict::kDos;
  }
  ConsoleWrite(kXezVerdict);
  return CodePageVerdict::kXez;
}

namespace {

// What the conversion makes of a cp1251 byte: nothing (NUL and CR), one byte
// from the table, or several by a rule of its own.
enum WinByteKind : uint8_t { kDropped = 0, kOneByte = 1, kOwnRule = 2 };

constexpr bool HasOwnRule(int b) {
  return b == 0x85 || b == 0x97 || b == 0x99 || b == 0xA9 || b == 0xAE || b == 0xB1;
}

struct WinByteTables {
  uint8_t kind[256];
  uint8_t dos[256];
};

constexpr WinByteTables MakeWinByteTables() {
  WinByteTables tables{};
  for (int b = 0; b < 256; ++b) {
    tables.kind[b] = b == 0x00 || b == 0x0D ? kDropped : HasOwnRule(b) ? kOwnRule : kOneByte;
    tables.dos[b] = static_cast<uint8_t>(b < 0x80 ? b : kCp1251ToDos[b - 0x80]);
  }
  return tables;
}

constexpr WinByteTables kWinBytes = MakeWinByteTables();

// The bytes from Cursor on that stand for one byte or for none, as far as
// the room already made goes (at most kFastRunBytes): `kinds` says which,
// `images` gives the byte. Stops at the first byte of another kind.
void CopyByTables(const uint8_t* kinds, const uint8_t* images) {
  int64_t room = static_cast<int64_t>(TargetCapacity) - 1 - TargetLength;
  if (room > kFastRunBytes) room = kFastRunBytes;
  const int64_t end = SourceLength - Cursor > room ? Cursor + room : SourceLength;
  const uint8_t* in = SourceText;
  uint8_t* out = TargetText;
  int64_t written = TargetLength;
  int64_t i = Cursor;
  for (; i < end; ++i) {
    const uint8_t b = in[i];
    const uint8_t kind = kinds[b];
    if (kind > kOneByte) break;
    out[written] = images[b];
    written += kind;
  }
  TargetLength = written;
  Cursor = i;
}

void ConvertByte(uint8_t b) {
  switch (b) {
    case 0x00:
    case 0x0D:
      break;
    case 0x85:  // ellipsis
      AppendText("...");
      break;
    case 0x97: {  // em dash, set off by spaces
      if (TargetLength > 0 && LastWritten() != ' ') AppendToTarget(' ');
      AppendToTarget('-');
      const bool last = Cursor + 1 >= SourceLength;
      const uint8_t next = last ? 0 : SourceText[Cursor + 1];
      if (!last && next != 0x0D && next != 0x0A && next != 0x20 && next != 0x09) {
        AppendToTarget(' ');
      }
      break;
    }
    case 0x99:  // trade mark sign
      AppendText("TM");
      break;
    case 0xA9:  // copyright sign
      AppendText("(C)");
      break;
    case 0xAE:  // registered sign
      AppendText("(R)");
      break;
    case 0xB1:  // plus-minus sign
      AppendText("+-");
      break;
    default:
      AppendToTarget(b < 0x80 ? b : kCp1251ToDos[b - 0x80]);
      break;
  }
}

// A cp866 text keeps every byte but NUL and CR, as it is.
struct DosByteTables {
  uint8_t kind[256];
  uint8_t same[256];
};

constexpr DosByteTables MakeDosByteTables() {
  DosByteTables tables{};
  for (int b = 0; b < 256; ++b) {
    tables.kind[b] = b == 0x00 || b == 0x0D ? kDropped : kOneByte;
    tables.same[b] = static_cast<uint8_t>(b);
  }
  return tables;
}

constexpr DosByteTables kDosBytes = MakeDosByteTables();

}  // namespace

// The conversion without its message.
void ConvertWinText() {
  TargetLength = 0;
  Cursor = 0;
  while (Cursor < SourceLength) {
    if (FastPathsOn) {
      CopyByTables(kWinBytes.kind, kWinBytes.dos);
      if (Cursor >= SourceLength) break;
    }
    ConvertByte(SourceText[Cursor]);
    ++Cursor;
  }
}

void ConvertToDos() {
  ConsoleWrite(kConvertingMessage);
  ConvertWinText();
}

void CopyDosText() {
  TargetLength = 0;
  Cursor = 0;
  while (Cursor < SourceLength) {
    if (FastPathsOn) {
      CopyByTables(kDosBytes.kind, kDosBytes.same);
      if (Cursor >= SourceLength) break;
    }
    const uint8_t b = SourceText[Cursor];
    if (b != 0x00 && b != 0x0D) AppendToTarget(b);
    ++Cursor;
  }
}

namespace {

void ConvertWinTextAhead(void*) { ConvertWinText(); }

}  // namespace

void RunCodePageStep() {
  // Fast path: most books are cp1251, so a second thread converts the text
  // while this one counts for the verdict, touching nothing the conversion
  // uses; a conversion the verdict does not want is written over.
  WorkerThread worker;
  const bool converted_ahead = FastPathsOn && SourceLength >= SplitTextsFrom &&
                               StartWorkerThread(&worker, ConvertWinTextAhead, nullptr);
  const CodePageVerdict verdict = DetectCodePage();
  JoinWorkerThread(&worker);
  if (verdict == CodePageVerdict::kWin) {
    if (converted_ahead) {
      ConsoleWrite(kConvertingMessage);
    } else {
      ConvertToDos();
    }
  } else {
    // Memory the unwanted conversion could not have is no failure of the copy.
    MemoryExhausted = false;
    CopyDosText();
  }
  SwapTexts();
  SourceLength = TargetLength;
  SourceText[SourceLength] = 0;
}

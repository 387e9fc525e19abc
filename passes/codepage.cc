#include "passes/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Converts a block of sixteen bytes at once, as far as its bytes are plain
// (their conversion a byte for a byte with no exception): writes sixteen
// bytes, and returns how many from the first are plain and written right.
using BlockConverter = int (*)(const uint8_t* in, uint8_t* out);
constexpr int64_t kBlockBytes = 16;

#if defined(__SSE2__)

// The first byte that is not plain, or 16.
int PlainLead(__m128i plain) {
  const int others = ~_mm_movemask_epi8(plain) & 0xFFFF;
  return others == 0 ? 16 : LowestSetBit(static_cast<uint64_t>(others));
}

// cp1251: plain are ASCII bytes but NUL and CR, and the Russian letters
// 0xC0 to 0xFF, which cp866 has 0x40 lower (А to п) or 0x10 lower (р to я).
int ConvertWinBlock(const uint8_t* in, uint8_t* out) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  // Signed, 0x01 to 0x7F are above 0, 0xC0 to 0xFF are -64 to -1.
  const __m128i ascii = _mm_cmpgt_epi8(bytes, _mm_setzero_si128());
  const __m128i cr = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x0D));
  const __m128i high = _mm_cmplt_epi8(bytes, _mm_setzero_si128());
  const __m128i letter = _mm_and_si128(high, _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-65)));
  const __m128i late = _mm_and_si128(high, _mm_cmpgt_epi8(bytes, _mm_set1_epi8(-17)));
  const __m128i lower_by = _mm_sub_epi8(_mm_and_si128(letter, _mm_set1_epi8(0x40)),
                                        _mm_and_si128(late, _mm_set1_epi8(0x30)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_sub_epi8(bytes, lower_by));
  return PlainLead(_mm_or_si128(_mm_andnot_si128(cr, ascii), letter));
}

// cp866: plain is every byte but NUL and CR, kept as it is.
int CopyDosBlock(const uint8_t* in, uint8_t* out) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i dropped = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x0D)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  return PlainLead(_mm_cmpeq_epi8(dropped, _mm_setzero_si128()));
}

constexpr BlockConverter kWinBlocks = ConvertWinBlock;
constexpr BlockConverter kDosBlocks = CopyDosBlock;

#else

constexpr BlockConverter kWinBlocks = nullptr;
constexpr BlockConverter kDosBlocks = nullptr;

#endif

// The bytes from Cursor on that stand for one byte or for none, as far as
// the room already made goes (at most kFastRunBytes): `kinds` says which,
// `images` gives the byte; a block at a time where `blocks` can, else a byte
// at a time. Stops at the first byte of another kind.
template <BlockConverter blocks>
void CopyByTables(const uint8_t* kinds, const uint8_t* images) {
  int64_t room = static_cast<int64_t>(TargetCapacity) - 1 - TargetLength;
  if (room > kFastRunBytes) room = kFastRunBytes;
  const int64_t end = SourceLength - Cursor > room ? Cursor + room : SourceLength;
  const uint8_t* in = SourceText;
  uint8_t* out = TargetText;
  int64_t written = TargetLength;
  int64_t i = Cursor;
  while (i < end) {
    // A block writes all its sixteen bytes: there is room, since no byte
    // before it took more than its own.
    if (blocks != nullptr && end - i >= kBlockBytes) {
      const int plain = blocks(in + i, out + written);
      i += plain;
      written += plain;
      if (plain == kBlockBytes) continue;
    }
    const uint8_t b = in[i];
    const uint8_t kind = kinds[b];
    if (kind > kOneByte) break;
    out[written] = images[b];
    written += kind;
    ++i;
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

void ConvertWinText() {
  TargetLength = 0;
  Cursor = 0;
  while (Cursor < SourceLength) {
    if (FastPathsOn) {
      CopyByTables<kWinBlocks>(kWinBytes.kind, kWinBytes.dos);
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
      CopyByTables<kDosBlocks>(kDosBytes.kind, kDosBytes.same);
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

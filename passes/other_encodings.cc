/*
 * Announces which kind of encoding was found, converts the source text into cp866 in the target,
 * and reports a count of replaced characters if there were any. UTF-8 and UTF-16 go to their own
 * converters, which return that count; KOI8-R is mapped here through a table built at compile
 * time.
 */
#include "passes/other_encodings.h"

#include <cinttypes>
#include <cstddef>
#include <cstdio>

#include "charset/cp866.h"
#include "charset/koi8r.h"
#include "passes/unicode_text.h"
#include "platform/console.h"

namespace {

constexpr auto kUnicodeVerdict = Cp866(" [UTF]...");
constexpr auto kKoi8rVerdict = Cp866(" [KOI]...");
constexpr auto kConvertingMessage = Cp866("\nСмена кодировки на DOS...");
constexpr auto kUnknownCountMessage = Cp866("\nЗаменено на \"?\" символов: ");

// KOI8-R bytes as cp866 ones; the image counts only where `kept` is 1.
struct Koi8rBytes {
  uint8_t kept[256];
  uint8_t image[256];
};

constexpr Koi8rBytes MakeKoi8rBytes() {
  Koi8rBytes bytes{};
  for (int b = 0; b < 256; ++b) {
    // Only NUL and CR get 0; a line feed stays, so CR LF comes out as LF alone.
    bytes.kept[b] = b == 0x00 || b == 0x0D ? 0 : 1;
    bytes.image[b] = static_cast<uint8_t>(b < 0x80 ? b : kKoi8rToDos[b - 0x80]);
  }
  return bytes;
}

constexpr Koi8rBytes kKoi8rBytes = MakeKoi8rBytes();

void PrintUnknownCount(int64_t unknown) {
  // An int64_t takes at most 20 characters with its sign, so the count is never cut short.
  char count[32];
  const int length = std::snprintf(count, sizeof count, "%" PRId64, unknown);
  ConsoleWrite(kUnknownCountMessage);
  ConsoleWrite(count, static_cast<std::size_t>(length));
}

}  // namespace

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
    // Every byte is stored, but a dropped one does not advance `written`, so the next overwrites
    // it: "A\r\nB" ends with TargetLength 3 and Cursor 4.
    out[written] = kKoi8rBytes.image[b];
    written += kKoi8rBytes.kept[b];
  }
  texts.TargetLength = written;
  texts.Cursor = texts.SourceLength;
}

void ConvertOtherEncoding(WorkingTexts& texts, TextEncoding encoding) {
  ConsoleWrite(encoding == TextEncoding::kKoi8r ? kKoi8rVerdict : kUnicodeVerdict);
  ConsoleWrite(kConvertingMessage);
  int64_t unknown = 0;
  switch (encoding) {
    case TextEncoding::kUtf8:
      unknown = ConvertUtf8Text(texts);
      break;
    case TextEncoding::kUtf16LittleEndian:
    case TextEncoding::kUtf16BigEndian:
      unknown = ConvertUtf16Text(texts, encoding == TextEncoding::kUtf16BigEndian);
      break;
    default:
      // Reports no count, so `unknown` stays 0.
      ConvertKoi8rText(texts);
      break;
  }
  if (unknown > 0) PrintUnknownCount(unknown);
}

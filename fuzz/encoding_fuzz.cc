// Encoding detection and conversion on any bytes. The whole code-page step
// leaves cp866 text without NUL and carriage return, NUL-terminated, never
// longer than its encoding's rules allow: three bytes for two of UTF-8 or
// UTF-16 ("©" is "(C)"), one for one of KOI8-R or cp866, under two for one
// of cp1251. And the same bytes read as cp1251 text, saved in UTF-8 (with
// and without the mark) and in UTF-16 of either order, come out of the
// Unicode conversions as the cp1251 conversion makes them. The fast test
// for UTF-8 with a Cyrillic letter agrees with decoding one character at a
// time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "charset/cp1251.h"
#include "fuzz/fuzz_support.h"
#include "passes/clean_book.h"
#include "passes/input/codepage.h"
#include "passes/input/encoding_detection.h"
#include "passes/input/unicode_text.h"

namespace {

// cp1251 text in UTF-8 and UTF-16. The caller leaves out the unassigned
// 0x98 and "І" "і", which Unicode books get as the pre-reform letter.
void AppendUnicode(char32_t c, std::string* utf8, std::string* little, std::string* big) {
  if (c < 0x80) {
    *utf8 += static_cast<char>(c);
  } else if (c < 0x800) {
    *utf8 += static_cast<char>(0xC0 | (c >> 6));
    *utf8 += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *utf8 += static_cast<char>(0xE0 | (c >> 12));
    *utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  *little += static_cast<char>(c & 0xFF);
  *little += static_cast<char>(c >> 8);
  *big += static_cast<char>(c >> 8);
  *big += static_cast<char>(c & 0xFF);
}

std::string Converted(const std::string& bytes, int64_t (*convert)(WorkingTexts&)) {
  WorkingTexts texts;
  LoadSource(texts, bytes);
  convert(texts);
  Require(!texts.MemoryExhausted, "the conversion grows its target as it needs");
  return TargetString(texts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input = AsString(data, size);
  WorkingTexts texts;
  LoadSource(texts, input);
  const TextEncoding encoding = DetectTextEncoding(texts);
  RunBookStep(BookStep::kCodePage, texts, BookHelpers{});
  Require(!texts.MemoryExhausted, "the step grows its target as it needs");
  Require(texts.SourceText[texts.SourceLength] == 0, "the text is NUL-terminated");
  const std::string output = SourceString(texts);
  Require(output.find('\0') == std::string::npos && output.find('\r') == std::string::npos,
          "no NUL and no carriage return come through");
  switch (encoding) {
    case TextEncoding::kUtf8:
    case TextEncoding::kUtf16LittleEndian:
    case TextEncoding::kUtf16BigEndian:
      Require(output.size() <= 3 * (input.size() / 2) + input.size() % 2,
              "a Unicode character grows to three bytes at most");
      break;
    case TextEncoding::kCp1251:
      Require(output.size() + 1 <= 2 * input.size(), "a cp1251 text fits twice its size");
      break;
    default:
      Require(output.size() <= input.size(), "KOI8-R and cp866 texts never grow");
      break;
  }

  bool valid = true;
  bool cyrillic = false;
  for (int64_t i = 0; valid && i < static_cast<int64_t>(size);) {
    const DecodedCharacter c = DecodeUtf8(data, i, static_cast<int64_t>(size));
    valid = c.valid;
    cyrillic = cyrillic || (c.code >= 0x0400 && c.code < 0x0480);
    i += c.length;
  }
  Require(IsUtf8WithCyrillic(data, static_cast<int64_t>(size)) == (valid && cyrillic),
          "the fast UTF-8 test agrees with the decoder");
  Require(!(valid && cyrillic) || IsUtf8WithFewFlaws(data, static_cast<int64_t>(size)),
          "UTF-8 without a flaw has few flaws");

  std::string cp1251;
  std::string utf8;
  std::string little = "\xFF\xFE";
  std::string big = "\xFE\xFF";
  for (char c : input) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 0x98 || b == 0xB2 || b == 0xB3) continue;
    cp1251 += c;
    AppendUnicode(b < 0x80 ? b : kCp1251ToUnicode[b - 0x80], &utf8, &little, &big);
  }
  const std::string expected =
      Converted(cp1251, [](WorkingTexts& t) {
        ConvertWinText(t);
        return int64_t{0};
      });
  Require(Converted(utf8, ConvertUtf8Text) == expected, "UTF-8 comes out as cp1251 does");
  Require(Converted("\xEF\xBB\xBF" + utf8, ConvertUtf8Text) == expected,
          "UTF-8 with its mark comes out as cp1251 does");
  Require(Converted(little, [](WorkingTexts& t) { return ConvertUtf16Text(t, false); }) == expected,
          "UTF-16 little-endian comes out as cp1251 does");
  Require(Converted(big, [](WorkingTexts& t) { return ConvertUtf16Text(t, true); }) == expected,
          "UTF-16 big-endian comes out as cp1251 does");
  return 0;
}

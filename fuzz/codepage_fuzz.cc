// The code-page step on any bytes: the verdict follows the counts of the
// bytes typical of each code page; the text that comes out holds no NUL and
// no carriage return, fits the driver's buffer of twice the loaded size, is
// a cp866 text copied unchanged but for those two bytes, and keeps every
// ASCII byte of a cp1251 text in its order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "charset/byte_counts.h"
#include "charset/tables.h"
#include "fuzz/fuzz_support.h"
#include "passes/clean_book.h"
#include "passes/input/encoding_detection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input = AsString(data, size);
  int64_t dos = 0;
  int64_t win = 0;
  for (char c : input) {
    dos += kCodepageHint[static_cast<uint8_t>(c)] == 'D';
    win += kCodepageHint[static_cast<uint8_t>(c)] == 'W';
  }

  // The count decides between the code pages; KOI8-R is told apart from
  // cp1251 after it, and UTF-8 and UTF-16 are found before it (encoding_fuzz
  // checks those).
  const TextEncoding code_page = CodePageOfCounts(CountBytes(data, static_cast<int64_t>(size)));
  Require(code_page == (win > dos   ? TextEncoding::kCp1251
                        : win < dos ? TextEncoding::kCp866
                                    : TextEncoding::kUndecided),
          "the code page follows the counts");
  WorkingTexts texts;
  LoadSource(texts, input);
  const TextEncoding encoding = DetectTextEncoding(texts);
  if (encoding == TextEncoding::kKoi8r) {
    Require(code_page == TextEncoding::kCp1251, "only a text counted as cp1251 reads as KOI8-R");
  }
  if (encoding != TextEncoding::kCp1251 && encoding != TextEncoding::kCp866 &&
      encoding != TextEncoding::kUndecided) {
    return 0;
  }
  Require(encoding == code_page, "a text in either code page is taken as the count says");
  RunBookStep(BookStep::kCodePage, texts, BookHelpers{});
  Require(!texts.MemoryExhausted, "the step needs no memory beyond its buffers");
  const std::string output = SourceString(texts);
  Require(texts.SourceText[texts.SourceLength] == 0, "the text is NUL-terminated");
  Require(output.find('\0') == std::string::npos && output.find('\r') == std::string::npos,
          "no NUL and no carriage return come through");
  if (encoding != TextEncoding::kCp1251) {
    Require(output == WithoutNulAndCr(input), "a cp866 text is copied unchanged");
    return 0;
  }
  Require(output.size() + 1 <= 2 * input.size(),
          "a converted text fits twice the loaded size with its NUL");
  std::size_t found = 0;
  for (char c : input) {
    if (static_cast<uint8_t>(c) >= 0x80 || c == '\0' || c == '\r') continue;
    found = output.find(c, found);
    Require(found != std::string::npos, "every ASCII byte is kept, in its order");
    ++found;
  }
  return 0;
}

// The cleanup pass over twenty megabytes of a real book, in bytes a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "charset/cp866.h"
#include "passes/cleanup/cleanup.h"
#include "passes/cleanup/headings.h"
#include "text/working_texts.h"

namespace {

constexpr std::size_t kTextSize = 20u << 20;

// A UTF-8 book as the cleanup pass receives it: cp866, signs cp866 lacks
// made plain, no carriage returns.
std::string BookToDos(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = b;
    std::size_t width = 1;
    if (b >= 0xF0) {
      c = '?';
      width = 4;
    } else if (b >= 0xE0 && i + 2 < utf8.size()) {
      c = ((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      width = 3;
    } else if (b >= 0xC0 && i + 1 < utf8.size()) {
      c = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      width = 2;
    }
    i += width;
    if (c == '\r') continue;
    const uint8_t dos = UnicodeToCp866(c);
    if (dos != 0) {
      out.push_back(static_cast<char>(dos));
    } else if (c == 0x2013 || c == 0x2014) {
      out.push_back('-');
    } else if (c == 0x2026) {
      out += "...";
    } else {
      out.push_back('"');
    }
  }
  return out;
}

// A corpus book repeated to the size wanted; without the corpus, a text of
// our own with the same kinds of lines.
std::string BenchmarkText() {
  std::ifstream in(VERNA_SHARED "/corpus/02_tolstoy_anna_karenina.txt", std::ios::binary);
  std::string book = BookToDos(std::string(std::istreambuf_iterator<char>(in), {}));
  if (book.empty()) {
    const auto line = Cp866("  Он сказал,-нет....  И т. е. ушёл. \"Куда? \" - спросила она.\n");
    const auto heading = Cp866("Глава пятая\n");
    for (int i = 0; i < 1000; ++i) book.append(line.text, line.length);
    book.append(heading.text, heading.length);
  }
  std::string text;
  text.reserve(kTextSize + book.size());
  while (text.size() < kTextSize) text += book;
  text.resize(kTextSize);
  text.back() = '\n';
  return text;
}

void BM_CleanText(benchmark::State& state) {
  const std::string text = BenchmarkText();
  WorkingTexts texts;
  CleanupLines lines;
  AllocateCleanupLines(lines);
  AllocateTexts(texts, 2 * text.size());
  std::copy(text.begin(), text.end(), texts.SourceText);
  texts.SourceLength = static_cast<int64_t>(text.size());
  for (auto _ : state) {
    CleanText(texts, lines);
    benchmark::DoNotOptimize(texts.TargetText[texts.TargetLength / 2]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * texts.SourceLength);
}
BENCHMARK(BM_CleanText)->Unit(benchmark::kMillisecond);

}  // namespace

// The code-page step on one book saved in each encoding it reads: the
// generated cp1251 book of tools/make_book.py, and the same text in UTF-8,
// UTF-8 with its mark, UTF-16 with its mark, KOI8-R (the characters it
// lacks as "?") and cp866; detection alone besides. Bytes are the input's.
//
//   VERNA_BENCH_BOOK=book20.txt encoding_bench
//
// Without a book every case skips. The step prints its console texts:
// tools/bench reads the figures from --benchmark_out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_book.h"
#include "charset/cp1251.h"
#include "charset/cp866.h"
#include "passes/clean_book.h"
#include "passes/input/encoding_detection.h"
#include "text/working_texts.h"

namespace {

enum Copy { kCp1251, kUtf8, kUtf8WithMark, kUtf16WithMark, kKoi8r, kCp866, kCopyCount };

const char* const kCopyNames[kCopyCount] = {"cp1251", "UTF-8", "UTF-8+mark", "UTF-16+mark",
                                            "KOI8-R", "cp866"};

// KOI8-R's letters from 0xC0: the small ones, then the capitals.
const char32_t kKoi8rLetters[] =
    U"юабцдефгхийклмнопярстужвьызшэщчъ"
    U"ЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ";

char Koi8rByte(char32_t c) {
  if (c < 0x80) return static_cast<char>(c);
  for (int i = 0; i < 64; ++i) {
    if (kKoi8rLetters[i] == c) return static_cast<char>(0xC0 + i);
  }
  return c == U'ё' ? '\xA3' : c == U'Ё' ? '\xB3' : '?';
}

const std::vector<std::string>& Copies() {
  static const std::vector<std::string> copies = [] {
    std::vector<std::string> made(kCopyCount);
    const std::string book = ReadBenchBook();
    if (book.empty()) return made;
    made[kCp1251] = book;
    std::string& utf8 = made[kUtf8];
    std::string& utf16 = made[kUtf16WithMark] = "\xFF\xFE";
    for (char ch : book) {
      const auto b = static_cast<uint8_t>(ch);
      const char32_t c = b < 0x80 ? b : kCp1251ToUnicode[b - 0x80];
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
      utf16 += static_cast<char>(c & 0xFF);
      utf16 += static_cast<char>(c >> 8);
      made[kKoi8r] += Koi8rByte(c);
      const uint8_t dos = UnicodeToCp866(c);
      made[kCp866] += dos != 0 || c == 0 ? static_cast<char>(dos) : '?';
    }
    made[kUtf8WithMark] = "\xEF\xBB\xBF" + utf8;
    return made;
  }();
  return copies;
}

WorkingTexts texts;

// The copy in the source as the driver loads it: room for it and a
// sixteenth more.
void LoadCopy(const std::string& copy) {
  const std::size_t room = copy.size() + copy.size() / 16 + 4096;
  if (texts.SourceCapacity < room + 1 || texts.TargetCapacity < room + 1) {
    AllocateTexts(texts, room);
  }
  std::memcpy(texts.SourceText, copy.data(), copy.size());
  texts.SourceLength = static_cast<int64_t>(copy.size());
  texts.SourceText[texts.SourceLength] = 0;
  texts.Cursor = texts.TargetLength = 0;
  texts.MemoryExhausted = false;
}

void Report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

const std::string* CopyOrSkip(benchmark::State& state) {
  const std::string& copy = Copies()[static_cast<std::size_t>(state.range(0))];
  if (!copy.empty()) return &copy;
  state.SkipWithError("no book: set VERNA_BENCH_BOOK (tools/bench does)");
  return nullptr;
}

void BM_CodePageStep(benchmark::State& state) {
  const std::string* copy = CopyOrSkip(state);
  if (copy == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    LoadCopy(*copy);
    state.ResumeTiming();
    RunBookStep(BookStep::kCodePage, texts, BookHelpers{});
    benchmark::DoNotOptimize(texts.SourceText);
  }
  Report(state, copy->size());
}

void BM_DetectTextEncoding(benchmark::State& state) {
  const std::string* copy = CopyOrSkip(state);
  if (copy == nullptr) return;
  LoadCopy(*copy);
  for (auto _ : state) benchmark::DoNotOptimize(DetectTextEncoding(texts));
  Report(state, copy->size());
}

// The machine is shared: the fastest of five runs counts.
double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

void Timed(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(5)
      ->UseRealTime()
      ->ComputeStatistics("min", Fastest)
      ->ReportAggregatesOnly(true);
}

const bool kRegistered = [] {
  for (int copy = 0; copy < kCopyCount; ++copy) {
    const std::string name = std::string("/") + kCopyNames[copy];
    Timed(benchmark::RegisterBenchmark(("BM_CodePageStep" + name).c_str(), BM_CodePageStep)
              ->Arg(copy));
    Timed(benchmark::RegisterBenchmark(("BM_DetectTextEncoding" + name).c_str(),
                                       BM_DetectTextEncoding)
              ->Arg(copy));
  }
  return true;
}();

}  // namespace

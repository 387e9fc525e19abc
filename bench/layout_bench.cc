// Layout normalisation over books of 5, 10 and 20 MB: the pass and
// FinishPass after it, as the driver runs them, in bytes read per second.
//
//   layout_bench --benchmark_counters_tabular=true
//
// Book: a hard-wrapped, justified corpus book (Lermontov) in cp866, repeated
// to the size; a synthetic book stands in when the corpus is absent.
// Synthetic: made here, with every rule at work: indented paragraphs, doubled
// spaces, tabs, hyphens at line ends, punctuation without spaces, page
// footers after form feeds and footnotes.
// Stars: the worst case of the Footnote rule's line search, a line of "\f  *".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "charset/cp866.h"
#include "passes/layout/layout.h"
#include "passes/layout/layout_decision.h"
#include "text/working_texts.h"

namespace {

constexpr int64_t kMegabyte = 1 << 20;

std::string Dos(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t c = b;
    std::size_t width = 1;
    if (b >= 0xE0) {
      c = ((b & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      width = 3;
    } else if (b >= 0xC0) {
      c = ((b & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      width = 2;
    }
    const uint8_t dos = UnicodeToCp866(c);
    out.push_back(static_cast<char>(dos != 0 || c == 0 ? dos : '?'));
    i += width;
  }
  return out;
}

std::string Repeated(const std::string& unit, int64_t size) {
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  while (static_cast<int64_t>(text.size()) + static_cast<int64_t>(unit.size()) <= size) text += unit;
  text.append(unit, 0, static_cast<std::size_t>(size) - text.size());
  return text;
}

std::string SyntheticPage() {
  std::string page;
  for (int paragraph = 0; paragraph < 6; ++paragraph) {
    page += "     Первая строка абзаца,в которой  слова  стоят  с  двойными  пробелами\n";
    page += "и перенос в конце стро-\n";
    page += "ки,затем\tтабуляция и продолжение.Еще одна строка с числом 3,14 и 1941-\n";
    page += "1945 годами;  конец абзаца!\n";
  }
  page += "\n*Примечание к этой странице.\n\n                              12\n\f";
  return Dos(page);
}

std::string BookUnit() {
  std::ifstream in(std::string(VERNA_SHARED) + "/corpus/05_lermontov_geroi_nashego_vremeni.txt",
                   std::ios::binary);
  const std::string utf8((std::istreambuf_iterator<char>(in)), {});
  return utf8.empty() ? SyntheticPage() : Dos(utf8);
}

std::string StarsUnit() { return "\f  *"; }

// One run of the pass over `text` per iteration; the copy of the text into
// the source is not timed.
void RunLayout(benchmark::State& state, const std::string& text) {
  WorkingTexts texts;
  AllocateTexts(texts, 2 * text.size());
  int64_t output = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(texts.SourceText, text.data(), text.size());
    texts.SourceLength = static_cast<int64_t>(text.size());
    texts.SourceText[texts.SourceLength] = 0;
    texts.Cursor = texts.TargetLength = 0;
    state.ResumeTiming();
    NormalizeLayout(texts);
    FinishPass(texts);
    output = texts.SourceLength;
  }
  if (texts.MemoryExhausted) state.SkipWithError("out of memory");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["MB"] = static_cast<double>(text.size()) / kMegabyte;
  state.counters["out/in"] = static_cast<double>(output) / static_cast<double>(text.size());
}

void BM_LayoutBook(benchmark::State& state) {
  static const std::string unit = BookUnit();
  RunLayout(state, Repeated(unit, state.range(0) * kMegabyte));
}

void BM_LayoutSynthetic(benchmark::State& state) {
  static const std::string unit = SyntheticPage();
  RunLayout(state, Repeated(unit, state.range(0) * kMegabyte));
}

void BM_LayoutStars(benchmark::State& state) {
  RunLayout(state, "abc" + Repeated(StarsUnit(), state.range(0) * kMegabyte));
}

// The decision about the book's layout alone, the read before the pass.
void BM_LayoutDecision(benchmark::State& state) {
  static const std::string unit = BookUnit();
  const std::string text = Repeated(unit, state.range(0) * kMegabyte);
  for (auto _ : state) {
    const BookLayout layout = DecideBookLayout(reinterpret_cast<const uint8_t*>(text.data()),
                                               static_cast<int64_t>(text.size()));
    benchmark::DoNotOptimize(layout);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_LayoutBook)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutSynthetic)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutDecision)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutStars)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

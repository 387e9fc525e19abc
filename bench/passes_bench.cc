// Each step of the program in turn on a generated book, as the driver runs
// them: loading, the code-page step, layout, dehyphenation (with and without
// the speller), cleanup and the save, in bytes of the step's input a second.
//
//   VERNA_BENCH_BOOK=book20.txt passes_bench
//
// The book is a hard-wrapped, hyphenated cp1251 book that tools/make_book.py
// makes (tools/bench makes it and runs this); without one, every case skips.
// The steps print their console texts as the program does: tools/bench reads
// the figures from --benchmark_out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "driver/buffers.h"
#include "driver/globals.h"
#include "passes/cleanup.h"
#include "passes/codepage.h"
#include "passes/dehyphenation.h"
#include "passes/layout.h"
#include "platform/files.h"
#include "spell/spell_engine.h"

namespace {

// The input of every step, made once by running the steps before it.
struct StepInputs {
  bool ready = false;
  std::string file;
  std::string layout;
  std::string dehyphenation;
  std::string cleanup;
  std::string save;
};

std::string BookPath() {
  const char* book = std::getenv("VERNA_BENCH_BOOK");
  return book != nullptr ? book : "";
}

std::string ReadBook(const std::string& path) {
  std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "";
  std::string bytes;
  char block[1 << 16];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  std::fclose(file);
  return bytes;
}

std::string SourceCopy() {
  return std::string(reinterpret_cast<const char*>(SourceText), static_cast<std::size_t>(SourceLength));
}

// Puts `text` in the source as the driver leaves it before a pass.
void LoadSource(const std::string& text) {
  if (SourceCapacity < text.size() + 1 || TargetCapacity < 2 * text.size() + 1) {
    AllocateTexts(2 * text.size());
  }
  std::memcpy(SourceText, text.data(), text.size());
  SourceLength = static_cast<int64_t>(text.size());
  SourceText[SourceLength] = 0;
  Cursor = TargetLength = 0;
  MemoryExhausted = false;
}

const StepInputs& Inputs() {
  static const StepInputs inputs = [] {
    StepInputs made;
    made.file = ReadBook(BookPath());
    if (made.file.empty()) return made;
    AllocateLines();
    ReadAnswerKey = [] { return -1; };  // as from a closed input: join
    LoadSource(made.file);
    RunCodePageStep();
    made.layout = SourceCopy();
    Cursor = TargetLength = 0;
    NormalizeLayout();
    FinishPass();
    made.dehyphenation = SourceCopy();
    Cursor = TargetLength = 0;
    RemoveHyphenation();
    FinishPass();
    made.cleanup = SourceCopy();
    CleanText();
    TrimTarget();
    made.save.assign(reinterpret_cast<const char*>(TargetText), static_cast<std::size_t>(TargetLength));
    made.ready = true;
    return made;
  }();
  return inputs;
}

void Report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

void Untimed() {}

// One pass over `input` an iteration; putting the input in place, and what
// `before` and `after` do around the pass, is not timed.
template <typename Step, typename Before = void (*)(), typename After = void (*)()>
void RunStep(benchmark::State& state, const std::string& input, Step step,
             Before before = Untimed, After after = Untimed) {
  if (!Inputs().ready) {
    state.SkipWithError("no book: set VERNA_BENCH_BOOK (tools/bench does)");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    before();
    LoadSource(input);
    state.ResumeTiming();
    step();
    benchmark::DoNotOptimize(TargetText);
    state.PauseTiming();
    after();
    state.ResumeTiming();
  }
  if (MemoryExhausted) state.SkipWithError("out of memory");
  Report(state, input.size());
}

// The file read whole into a fresh source, as the driver loads it.
void BM_Load(benchmark::State& state) {
  if (!Inputs().ready) {
    state.SkipWithError("no book: set VERNA_BENCH_BOOK (tools/bench does)");
    return;
  }
  const std::string path = BookPath();
  for (auto _ : state) {
    std::FILE* input = OpenInputFile(path.c_str());
    const int64_t size = FileSize(input);
    const auto file_size = static_cast<std::size_t>(size);
    AllocateTexts(file_size + file_size / 16 + 4096);  // as the driver does
    benchmark::DoNotOptimize(std::fread(SourceText, 1, static_cast<std::size_t>(size), input));
    std::fclose(input);
    state.PauseTiming();
    FreeTexts();
    state.ResumeTiming();
  }
  Report(state, Inputs().file.size());
}

void BM_CodePageStep(benchmark::State& state) {
  RunStep(state, Inputs().file, RunCodePageStep);
}

void BM_NormalizeLayout(benchmark::State& state) {
  RunStep(state, Inputs().layout, [] {
    NormalizeLayout();
    FinishPass();
  });
}

int64_t MarkCount() {
  int64_t marks = 0;
  for (char c : Inputs().dehyphenation) marks += c == '^';
  return marks;
}

void BM_RemoveHyphenation(benchmark::State& state) {
  SpellerUsable = false;
  RunStep(state, Inputs().dehyphenation, [] {
    RemoveHyphenation();
    FinishPass();
  });
  state.counters["marks"] = static_cast<double>(MarkCount());
}

// The speller as the built program finds it: verna.reg beside it, started
// afresh for each run (untimed), since it keeps what it has answered.
void BM_RemoveHyphenationWithSpeller(benchmark::State& state) {
  std::string store = VERNA_BINARY;
  store = store.substr(0, store.rfind('/') + 1) + "verna.reg";
  setenv("VERNA_REGISTRY", store.c_str(), 1);
  static std::unique_ptr<SpellEngine> engine;
  const auto start_speller = [] {
    engine = std::make_unique<SpellEngine>(1049, nullptr, nullptr, nullptr);
    Speller = engine.get();
    SpellerUsable = engine->Ready;
  };
  const auto end_speller = [] {
    SpellerUsable = false;
    Speller = nullptr;
    engine.reset();
  };
  start_speller();
  const bool ready = SpellerUsable;
  end_speller();
  if (!ready) {
    state.SkipWithError("the speller is not ready: build the module first");
    return;
  }
  RunStep(
      state, Inputs().dehyphenation,
      [] {
        RemoveHyphenation();
        FinishPass();
      },
      start_speller, end_speller);
  state.counters["marks"] = static_cast<double>(MarkCount());
}

void BM_CleanText(benchmark::State& state) {
  RunStep(state, Inputs().cleanup, CleanText);
}

// The cleaned text trimmed and written with CR LF line ends.
void BM_Save(benchmark::State& state) {
  RunStep(state, Inputs().save, [] {
    std::swap(SourceText, TargetText);
    std::swap(SourceCapacity, TargetCapacity);
    TargetLength = SourceLength;
    TrimTarget();
    std::FILE* output = std::tmpfile();
    WriteOutputText(output, TargetText, static_cast<std::size_t>(TargetLength));
    std::fclose(output);
  });
}

// The machine is shared: each step runs five times and the fastest run
// counts ("_min"), the one least disturbed by the others. A step may split
// its work between two threads: its time is wall time, and its CPU time
// that of every thread of the process.
double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

#define STEP_BENCHMARK(step)                                                       \
  BENCHMARK(step)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)   \
      ->MeasureProcessCPUTime()->UseRealTime()                                     \
      ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true)

STEP_BENCHMARK(BM_Load);
STEP_BENCHMARK(BM_CodePageStep);
STEP_BENCHMARK(BM_NormalizeLayout);
STEP_BENCHMARK(BM_RemoveHyphenation);
STEP_BENCHMARK(BM_RemoveHyphenationWithSpeller);
STEP_BENCHMARK(BM_CleanText);
STEP_BENCHMARK(BM_Save);

}  // namespace

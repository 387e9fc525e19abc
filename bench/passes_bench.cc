// Each step of a book's turn on a generated book, in the order kBookSteps
// gives: loading, every step of the list (dehyphenation also with the
// speller), and the save, in bytes of the step's input a second.
//
//   VERNA_BENCH_BOOK=book20.txt passes_bench
//
// The book is a hard-wrapped, hyphenated cp1251 book that tools/make_book.py
// makes (tools/bench makes it and runs this); without one, every case skips.
// The steps print their console texts as the program does: tools/bench reads
// the figures from --benchmark_out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_book.h"
#include "passes/clean_book.h"
#include "platform/files.h"
#include "spell/spell_engine.h"
#include "text/working_texts.h"

namespace {

constexpr std::size_t kStepCount = sizeof kBookSteps / sizeof kBookSteps[0];

// The input of every step, made once by running the steps before it, and
// the cleaned text the save writes.
struct StepInputs {
  bool ready = false;
  std::string file;
  std::string step[kStepCount];
  std::string save;
};

std::string Copy(const uint8_t* text, int64_t length) {
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

// The texts the timed steps run over, for the whole run.
WorkingTexts texts;

// Puts `text` in the source as the driver leaves it before a step.
void LoadSource(const std::string& text) {
  if (texts.SourceCapacity < text.size() + 1 || texts.TargetCapacity < 2 * text.size() + 1) {
    AllocateTexts(texts, 2 * text.size());
  }
  std::memcpy(texts.SourceText, text.data(), text.size());
  texts.SourceLength = static_cast<int64_t>(text.size());
  texts.SourceText[texts.SourceLength] = 0;
  texts.Cursor = texts.TargetLength = 0;
  texts.MemoryExhausted = false;
}

// The cleanup's line buffers, made once as the driver makes them.
CleanupLines* RunLines() {
  static CleanupLines lines;
  if (lines.LineIn == nullptr) AllocateCleanupLines(lines);
  return &lines;
}

// The questions go unanswered and join, as with standard input closed.
BookHelpers WithoutSpeller() {
  BookHelpers helpers;
  helpers.cleanup_lines = RunLines();
  return helpers;
}

const StepInputs& Inputs() {
  static const StepInputs inputs = [] {
    StepInputs made;
    made.file = ReadBenchBook();
    if (made.file.empty()) return made;
    LoadSource(made.file);
    for (std::size_t i = 0; i < kStepCount; ++i) {
      made.step[i] = Copy(texts.SourceText, texts.SourceLength);
      RunBookStep(kBookSteps[i].step, texts, WithoutSpeller());
    }
    made.save = Copy(texts.SourceText, texts.SourceLength);
    made.ready = true;
    return made;
  }();
  return inputs;
}

void Report(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
}

bool BookReady(benchmark::State& state) {
  if (Inputs().ready) return true;
  state.SkipWithError("no book: set VERNA_BENCH_BOOK (tools/bench does)");
  return false;
}

// The file read whole into a fresh source, as the driver loads it.
void BM_Load(benchmark::State& state) {
  if (!BookReady(state)) return;
  const std::string path = BenchBookPath();
  WorkingTexts loaded;
  for (auto _ : state) {
    std::FILE* input = OpenInputFile(path.c_str());
    const int64_t size = FileSize(input);
    const auto file_size = static_cast<std::size_t>(size);
    AllocateTexts(loaded, file_size + file_size / 16 + 4096);  // as the driver does
    benchmark::DoNotOptimize(std::fread(loaded.SourceText, 1, file_size, input));
    std::fclose(input);
    state.PauseTiming();
    FreeTexts(loaded);
    state.ResumeTiming();
  }
  Report(state, Inputs().file.size());
}

// Step `state.range(0)` of kBookSteps over its input an iteration; putting
// the input in place is not timed.
void RunStep(benchmark::State& state, const BookHelpers& helpers) {
  if (!BookReady(state)) return;
  const auto index = static_cast<std::size_t>(state.range(0));
  const std::string& input = Inputs().step[index];
  for (auto _ : state) {
    state.PauseTiming();
    LoadSource(input);
    state.ResumeTiming();
    RunBookStep(kBookSteps[index].step, texts, helpers);
    benchmark::DoNotOptimize(texts.SourceText);
  }
  if (texts.MemoryExhausted) state.SkipWithError("out of memory");
  Report(state, input.size());
}

void BM_Step(benchmark::State& state) { RunStep(state, WithoutSpeller()); }

// Dehyphenation with the speller as the built program finds it: verna.reg
// beside it.
void BM_DehyphenationWithSpeller(benchmark::State& state) {
  std::string store = VERNA_BINARY;
  store = store.substr(0, store.rfind('/') + 1) + "verna.reg";
  setenv("VERNA_REGISTRY", store.c_str(), 1);
  SpellEngine engine(1049, nullptr, nullptr, nullptr);
  if (!engine.Ready()) {
    state.SkipWithError("the speller is not ready: build the module first");
    return;
  }
  BookHelpers helpers = WithoutSpeller();
  helpers.speller = &engine;
  RunStep(state, helpers);
}

// The cleaned text saved as the program saves it: written with CR LF line
// ends into a new file, flushed to the disk, renamed into place.
void BM_Save(benchmark::State& state) {
  if (!BookReady(state)) return;
  const std::string& input = Inputs().save;
  const std::string path = (std::filesystem::temp_directory_path() / "verna-bench-save.out").string();
  for (auto _ : state) {
    state.PauseTiming();
    LoadSource(input);
    state.ResumeTiming();
    OutputFile* output = BeginOutputFile(path.c_str());
    if (output == nullptr ||
        !WriteOutputText(output, texts.SourceText, static_cast<std::size_t>(texts.SourceLength)) ||
        !FlushOutputFile(output) || !PlaceOutputFile(output)) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  std::filesystem::remove(path);
  Report(state, input.size());
}

// The machine is shared: each step runs five times and the fastest run
// counts ("_min"), the one least disturbed by the others. Its time is wall
// time, and its CPU time that of the whole process, which should be as
// much: everything runs on one thread.
double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

const char* StepName(BookStep step) {
  switch (step) {
    case BookStep::kCodePage:
      return "CodePageStep";
    case BookStep::kLayout:
      return "NormalizeLayout";
    case BookStep::kDehyphenation:
      return "RemoveHyphenation";
    case BookStep::kCleanup:
      return "CleanText";
  }
  return "";
}

void Timed(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(5)
      ->MeasureProcessCPUTime()
      ->UseRealTime()
      ->ComputeStatistics("min", Fastest)
      ->ReportAggregatesOnly(true);
}

// Registered in the order of the steps.
const bool kRegistered = [] {
  Timed(benchmark::RegisterBenchmark("BM_Load", BM_Load));
  for (std::size_t i = 0; i < kStepCount; ++i) {
    const std::string name = std::string("BM_") + StepName(kBookSteps[i].step);
    Timed(benchmark::RegisterBenchmark(name.c_str(), BM_Step)->Arg(static_cast<int64_t>(i)));
    if (kBookSteps[i].step == BookStep::kDehyphenation) {
      Timed(benchmark::RegisterBenchmark((name + "WithSpeller").c_str(),
                                         BM_DehyphenationWithSpeller)
                ->Arg(static_cast<int64_t>(i)));
    }
  }
  Timed(benchmark::RegisterBenchmark("BM_Save", BM_Save));
  return true;
}();

}  // namespace

// The Russian speller module through SpellEngine, as the built program finds
// it (verna.reg beside the built verna): checks and suggestions a second for
// correct words, the cost of hyphenated forms and broken words, and the
// module's load time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "proofing/cp1251_text.h"
#include "spell/spell_engine.h"

namespace {

// Correct words of several kinds, ours.
constexpr const char* kCorrectWords[] = {
    "эксперт", "дорога", "Москва", "пришёл", "пришел", "говорила", "удивительного",
    "книгами", "посмотрев", "невозможно", "человеку", "ёлка", "думаю", "хорошие",
    "рассказывал", "вечером", "Петербурге", "подняться", "окно", "сказать",
};

// Forms the dehyphenation pass asks about: hyphenated words and both forms of
// words broken at a syllable.
constexpr const char* kBreakForms[] = {
    "кто-то", "по-русски", "темно-синий", "из-за", "какой-нибудь", "по-шёл", "пошёл",
    "до-рога", "дорога", "удиви-тельного", "удивительного", "капитана-исправника",
    "Держа-вин", "Державин", "северо-запад", "пленительнаго",
};

std::vector<std::string> Cp1251Words(const char* const* words, std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    std::string word;
    Cp1251FromUtf8(words[i], &word);
    out.push_back(word);
  }
  return out;
}

void UseBuiltStore() {
  std::string store = VERNA_BINARY;
  store = store.substr(0, store.rfind('/') + 1) + "verna.reg";
  setenv("VERNA_REGISTRY", store.c_str(), 1);
}

SpellEngine* Engine() {
  static std::unique_ptr<SpellEngine> engine = [] {
    UseBuiltStore();
    return std::make_unique<SpellEngine>(1049, "", nullptr, nullptr);
  }();
  return engine.get();
}

void CheckWords(benchmark::State& state, const std::vector<std::string>& words, bool suggest) {
  SpellEngine* engine = Engine();
  if (!engine->Ready()) {
    state.SkipWithError("the speller is not ready: build the module first");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const char* word = words[i++ % words.size()].c_str();
    benchmark::DoNotOptimize(suggest ? engine->GetSuggestions(word) : engine->CheckWord(word));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_CheckCorrectWords(benchmark::State& state) {
  CheckWords(state, Cp1251Words(kCorrectWords, std::size(kCorrectWords)), false);
}
BENCHMARK(BM_CheckCorrectWords)->MinTime(0.2);

void BM_SuggestCorrectWords(benchmark::State& state) {
  CheckWords(state, Cp1251Words(kCorrectWords, std::size(kCorrectWords)), true);
}
BENCHMARK(BM_SuggestCorrectWords)->MinTime(0.2);

void BM_CheckBreakForms(benchmark::State& state) {
  CheckWords(state, Cp1251Words(kBreakForms, std::size(kBreakForms)), false);
}
BENCHMARK(BM_CheckBreakForms)->MinTime(0.2);

// Loading the module and its dictionary, as the program does at start-up.
void BM_LoadModule(benchmark::State& state) {
  UseBuiltStore();
  for (auto _ : state) {
    SpellEngine engine(1049, "", nullptr, nullptr);
    if (!engine.Ready()) state.SkipWithError("the speller is not ready");
    benchmark::DoNotOptimize(engine.Status());
  }
}
BENCHMARK(BM_LoadModule)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

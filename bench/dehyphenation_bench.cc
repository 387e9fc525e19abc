// The dehyphenation pass on big books: a 20 MB book with a broken word in
// about every tenth line of its hard-wrapped original goes through in about
// a second, and twice the book costs about twice the time. The scan that the
// index replaces is measured on small books, to show how it grows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dialogue/hyphen_question.h"
#include "passes/dehyphenation/dehyphenation.h"
#include "passes/dehyphenation/find_whole_word.h"
#include "text/working_texts.h"

namespace {

// Our own made-up words from cp866 syllables, small letters.
std::vector<std::string> MakeVocabulary(std::size_t count, std::mt19937* random) {
  const uint8_t consonants[] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA6, 0xA7, 0xAA, 0xAB, 0xAC,
                                0xAD, 0xAF, 0xE0, 0xE1, 0xE2, 0xE5, 0xE7, 0xE8};
  const uint8_t vowels[] = {0xA0, 0xA5, 0xA8, 0xAE, 0xE3, 0xEB, 0xEF, 0xEE};
  std::uniform_int_distribution<int> syllables(1, 4);
  std::vector<std::string> words;
  for (std::size_t i = 0; i < count; ++i) {
    std::string word;
    for (int s = syllables(*random); s > 0; --s) {
      word += static_cast<char>(consonants[(*random)() % sizeof consonants]);
      word += static_cast<char>(vowels[(*random)() % sizeof vowels]);
    }
    words.push_back(word);
  }
  return words;
}

// Paragraphs of words drawn with Zipf-like frequencies, a word broken by "^"
// every 650 bytes or so (a tenth line of 65). The book opens with every word
// once, so the book settles every broken word and no question is asked.
std::string MakeBook(std::size_t size) {
  std::mt19937 random(1049);
  const std::vector<std::string> words = MakeVocabulary(20000, &random);
  std::vector<double> weights;
  for (std::size_t i = 0; i < words.size(); ++i) weights.push_back(1.0 / (1.0 + i));
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::string book;
  for (const std::string& word : words) book += " " + word;
  book += "\n";
  std::size_t since_break = 0;
  std::size_t in_paragraph = 0;
  while (book.size() < size) {
    std::string word = words[pick(random)];
    book += in_paragraph == 0 ? "   " : " ";
    if (since_break >= 650 && word.size() >= 4) {
      word.insert(word.size() / 2, "^");
      since_break = 0;
    }
    book += word;
    since_break += word.size() + 1;
    in_paragraph += word.size() + 1;
    if (in_paragraph > 1500) {
      book += ".\n";
      in_paragraph = 0;
    }
  }
  return book;
}

// Joins every word it is asked about, and counts the questions.
class CountingAsker final : public KeyedAsker {
 public:
  int ReadAnswerKey(std::string_view, std::string_view) override {
    ++questions;
    return 'n';
  }
  int questions = 0;
};

void RunPassOn(benchmark::State& state, BookSearch search) {
  const std::string book = MakeBook(static_cast<std::size_t>(state.range(0)) << 20);
  WorkingTexts texts;
  AllocateTexts(texts, 2 * book.size());
  std::memcpy(texts.SourceText, book.data(), book.size());
  texts.SourceLength = static_cast<int64_t>(book.size());
  texts.SourceText[texts.SourceLength] = 0;
  CountingAsker asker;
  for (auto _ : state) {
    texts.Cursor = 0;
    texts.TargetLength = 0;
    RemoveHyphenation(texts, nullptr, asker, search);
    benchmark::DoNotOptimize(texts.TargetText[texts.TargetLength - 1]);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * texts.SourceLength);
  state.counters["questions"] = asker.questions;
}

void BM_RemoveHyphenationIndexed(benchmark::State& state) {
  RunPassOn(state, BookSearch::kIndexed);
}
void BM_RemoveHyphenationScanned(benchmark::State& state) {
  RunPassOn(state, BookSearch::kScanned);
}

// FindWholeWord over a book of 1 and 4 MB for a word that is not in it, and
// for one that stands only near its end: a scan of the whole text a call.
void BM_FindWholeWord(benchmark::State& state) {
  std::string book = MakeBook(static_cast<std::size_t>(state.range(0)) << 20);
  for (char& c : book) c = c == '^' ? ' ' : c;
  const bool present = state.range(1) != 0;
  // No word of the vocabulary has "ь" or "ъ": "ьъадеь" is in no word.
  const std::string word = "\xEC\xEA\xA0\xA4\xA5\xEC";
  if (present) book += " " + word;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindWholeWord(reinterpret_cast<const uint8_t*>(word.c_str()),
                                           reinterpret_cast<const uint8_t*>(book.c_str())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(book.size()));
}
BENCHMARK(BM_FindWholeWord)->Args({1, 0})->Args({4, 1})->Unit(benchmark::kMillisecond);

// Sizes in MB.
BENCHMARK(BM_RemoveHyphenationIndexed)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_RemoveHyphenationScanned)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

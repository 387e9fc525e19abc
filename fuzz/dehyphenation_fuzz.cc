// The dehyphenation pass on any text without NUL or carriage return, with
// the user's keys and the speller's answers taken from the input. Its
// promises: it never writes more than it reads; the output is the input
// with each "^" dropped or replaced by one byte ("-", "#" or the "^"
// itself); searching the book through the index or by scanning gives the
// same output and the same questions, with every question asked and with
// /few; and with the input ended, /few gives the same output and asks only
// questions asked without it, in their order.
//
// Input: a byte of switches (bit 0: the speller is usable), a byte giving
// the count of keys (up to 15) and the keys, a byte giving the count of the
// speller's answers (up to 31) and the answers, then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "charset/cp866.h"
#include "fuzz/fuzz_support.h"
#include "dialogue/hyphen_question.h"
#include "passes/dehyphenation/dehyphenation.h"
#include "spell/spell_engine.h"

namespace {

// The keys from the input, one a question, then the end of the input.
class FuzzAsker final : public KeyedAsker {
 public:
  explicit FuzzAsker(const std::string& keys) : keys_(keys) {}
  int ReadAnswerKey(std::string_view left, std::string_view right) override {
    questions.push_back(std::string(left) + "- " + std::string(right));
    if (next_ >= keys_.size()) return kInputEnded;
    return static_cast<uint8_t>(keys_[next_++]);
  }

  std::vector<std::string> questions;

 private:
  const std::string& keys_;
  std::size_t next_ = 0;
};

// The speller stands in process: each word gets one of the answer bytes,
// chosen by its bytes, so that it is answered alike whenever it is asked.
// Bit 0 set: the word is misspelt. Bits 1-2: the suggestions are the word
// itself, the word with its first byte changed, none, or an area with no NUL
// and a count of 150. Bit 3: the suggest command fails.
std::string speller_answers;

uint8_t AnswerFor(const char* word, std::size_t length) {
  if (speller_answers.empty()) return 0;
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<uint8_t>(word[i])) * 16777619u;
  }
  return static_cast<uint8_t>(speller_answers[hash % speller_answers.size()]);
}

uint16_t FuzzSpellCheck(uint32_t, uint16_t command, CheckRequest* request, CheckResult* result) {
  const uint8_t answer = AnswerFor(request->Word, request->Length);
  result->Status = answer & 1;
  result->SuggestionCount = 0;
  if (command != kSuggestCommand) return 0;
  char* area = result->SuggestionArea;
  const std::size_t room = result->SuggestionAreaSize;
  switch ((answer >> 1) & 3) {
    case 0:
    case 1:
      if (request->Length + 1u <= room) {
        std::memcpy(area, request->Word, request->Length);
        area[request->Length] = 0;
        if (((answer >> 1) & 3) == 1) area[0] = static_cast<char>(area[0] ^ 0x20);
        result->SuggestionCount = 1;
      }
      break;
    case 2:
      break;
    case 3:
      std::memset(area, 'x', room);
      result->SuggestionCount = 150;
      break;
  }
  return (answer & 8) != 0 ? 5 : 0;
}

// Every word offered to the user dictionary is taken, so that the speller's
// verdicts are asked again after each answer.
uint16_t FuzzSpellAddUdr(uint32_t, uint32_t, const char*) { return 0; }

// The speller starts, and its dictionaries open, whatever their paths.
uint16_t FuzzSpellInit(uint32_t*, const uint8_t*) { return 0; }
uint16_t FuzzSpellOpenMdr(uint32_t, const char*, const char*, int32_t, int32_t, uint16_t,
                          MainDictionaryRecord*) {
  return 0;
}
uint16_t FuzzSpellOpenUdr(uint32_t, const char*, int32_t, uint16_t, uint32_t*, int32_t*) {
  return 0;
}

struct PassRun {
  std::string output;
  std::vector<std::string> questions;
};

PassRun Run(const std::string& text, const std::string& keys, SpellEngine* speller,
            BookSearch search, Questions questions = Questions::kEvery) {
  WorkingTexts texts;
  LoadSource(texts, text);
  FuzzAsker asker(keys);
  RemoveHyphenation(texts, speller, asker, search, questions);
  Require(!texts.MemoryExhausted, "the pass needs no more room than it has");
  Require(texts.Cursor == texts.SourceLength, "the whole text is read");
  Require(texts.TargetLength <= texts.SourceLength, "the pass never writes more than it reads");
  return {TargetString(texts), asker.questions};
}

// Walks the input and the output together: every byte but a "^" comes
// through as it is, and a "^" gives nothing or one of "-", "#", "^". (Where
// a mark is joined, the next input byte is a letter, so the walk is never
// in doubt.)
void RequireMarksOnlyChanged(const std::string& input, const std::string& output) {
  std::size_t out = 0;
  for (char c : input) {
    if (c == '^') {
      if (out < output.size() &&
          (output[out] == '-' || output[out] == '#' || output[out] == '^')) {
        ++out;
      }
      continue;
    }
    Require(out < output.size() && output[out] == c, "bytes other than marks come through");
    ++out;
  }
  Require(out == output.size(), "nothing is added after the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string input = AsString(data, size);
  auto take = [&input](std::size_t count) {
    const std::string taken = input.substr(0, count);
    input.erase(0, taken.size());
    return taken;
  };
  const std::string switches = take(1);
  const bool speller_usable = !switches.empty() && (switches[0] & 1) != 0;
  const std::string key_count = take(1);
  const std::string keys = take(key_count.empty() ? 0 : static_cast<uint8_t>(key_count[0]) % 16);
  const std::string answer_count = take(1);
  speller_answers = take(answer_count.empty() ? 0 : static_cast<uint8_t>(answer_count[0]) % 32);
  const std::string text = WithoutNulAndCr(input);

  // The engine over the stand-in's entries, its user dictionary open.
  SpellerEntries entries;
  entries.SpellInit = FuzzSpellInit;
  entries.SpellOpenMdr = FuzzSpellOpenMdr;
  entries.SpellOpenUdr = FuzzSpellOpenUdr;
  entries.SpellCheck = FuzzSpellCheck;
  entries.SpellAddUdr = FuzzSpellAddUdr;
  SpellEngine engine(entries, 1049, "", "");
  Require(engine.Ready() && engine.UserDictionaryOpen(), "the stand-in speller starts");
  SpellEngine* speller = speller_usable ? &engine : nullptr;

  const PassRun indexed = Run(text, keys, speller, BookSearch::kIndexed);
  const PassRun scanned = Run(text, keys, speller, BookSearch::kScanned);
  Require(indexed.output == scanned.output, "the index and the scan decide alike");
  Require(indexed.questions == scanned.questions, "the index and the scan ask alike");
  RequireMarksOnlyChanged(text, indexed.output);

  const Questions few_only = Questions::kPlausible;
  const PassRun few_indexed = Run(text, keys, speller, BookSearch::kIndexed, few_only);
  const PassRun few_scanned = Run(text, keys, speller, BookSearch::kScanned, few_only);
  Require(few_indexed.output == few_scanned.output, "/few: the index and the scan decide alike");
  Require(few_indexed.questions == few_scanned.questions, "/few: the index and the scan ask alike");
  RequireMarksOnlyChanged(text, few_indexed.output);

  // Scanned: the index makes its tables afresh at every pass, and the way of
  // searching is no matter here.
  const PassRun unanswered = Run(text, "", speller, BookSearch::kScanned);
  const PassRun few = Run(text, "", speller, BookSearch::kScanned, few_only);
  Require(few.output == unanswered.output, "/few changes no byte of an unanswered run");
  std::size_t asked = 0;
  for (const std::string& question : unanswered.questions) {
    if (asked < few.questions.size() && few.questions[asked] == question) ++asked;
  }
  Require(asked == few.questions.size(), "/few asks only what was asked without it");
  return 0;
}

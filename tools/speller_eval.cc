// Measures the speller on line-end breaks of known kind, as the
// dehyphenation pass will ask it: keep the hyphen when the speller accepts
// the hyphenated form and suggests it first, byte for byte; else join when
// the same holds for the joined form; else the break is undecided (the book
// search or a question would follow). Breaks whose letters' case decides
// without the speller are decided as the pass does.
//
//   verna_speller_eval MODULE DICTIONARY < breaks.tsv
//   verna_speller_eval MODULE DICTIONARY --words < words.txt
//
// Each input line is "kind<TAB>left<TAB>right" in UTF-8, kind "hyphen" or
// "syllable" (tools/speller_eval.py makes the lines from the truth files of
// the quality tools). Prints a line for each: "keep", "join", "undecided" or
// "mark" (the "^" stays, as for an upper-case letter before a lower-case one).
// With --words each input line is one UTF-8 word, and the line printed for it
// is "1" when the speller accepts it, "0" when not (for measuring what a rule
// lets through: misspellings, joined forms of hyphenated words).
#include <cstdio>
#include <iostream>
#include <string>

#include "proofing/cp1251_text.h"
#include "spell/spell_engine.h"

namespace {

enum class Outcome { kKeep, kJoin, kUndecided, kMarkStays };

bool SpellerAccepts(SpellEngine* engine, const std::string& form) {
  return engine->CheckWord(form.c_str()) == 0 && engine->GetSuggestions(form.c_str()) == 0 &&
         engine->SuggestionCount() >= 1 && form == engine->Suggestion(0);
}

bool IsLetter1251(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0 || b == 0xA8 ||
         b == 0xB8 || b == 0xB2 || b == 0xB3;
}

Outcome Decide(SpellEngine* engine, const std::string& left, const std::string& right) {
  const auto l = static_cast<uint8_t>(left.back());
  const auto r = static_cast<uint8_t>(right.front());
  if (!IsLetter1251(l)) return Outcome::kMarkStays;
  if (r >= '0' && r <= '9') return Outcome::kKeep;
  if (!IsLetter1251(r)) return Outcome::kMarkStays;
  const bool l_upper = IsCp1251Upper(l);
  const bool r_upper = IsCp1251Upper(r);
  if (!l_upper && r_upper) return Outcome::kKeep;
  if (l_upper && !r_upper) return Outcome::kMarkStays;
  if (SpellerAccepts(engine, left + "-" + right)) return Outcome::kKeep;
  if (SpellerAccepts(engine, left + right)) return Outcome::kJoin;
  return Outcome::kUndecided;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MODULE DICTIONARY [--words] < lines\n", argv[0]);
    return 2;
  }
  SpellEngine engine(1049, "", argv[1], argv[2]);
  if (!engine.Ready()) {
    std::fprintf(stderr, "the speller is not ready (status %d)\n",
                 static_cast<int>(engine.Status()));
    return 1;
  }
  static const char* const kOutcomeNames[] = {"keep", "join", "undecided", "mark"};
  const bool words = argc > 3 && std::string(argv[3]) == "--words";
  std::string line;
  while (std::getline(std::cin, line)) {
    if (words) {
      std::string word;
      std::printf("%d\n", Cp1251FromUtf8(line, &word) && !word.empty() &&
                              engine.CheckWord(word.c_str()) == 0);
      continue;
    }
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    std::string left;
    std::string right;
    if (tab2 == std::string::npos || !Cp1251FromUtf8(line.substr(tab1 + 1, tab2 - tab1 - 1), &left) ||
        !Cp1251FromUtf8(line.substr(tab2 + 1), &right) || left.empty() || right.empty()) {
      std::printf("mark\n");
      continue;
    }
    std::printf("%s\n", kOutcomeNames[static_cast<int>(Decide(&engine, left, right))]);
  }
  return 0;
}

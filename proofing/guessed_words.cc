// Word forms the dictionary lacks but whose kin it holds: the other cases of
// a noun, a reflexive or prefixed form of a verb, a gerund, a comparative,
// "не-" before an adjective; and Russian names by their endings. Only for
// words without a hyphen: the hyphenated rules never lean on a guess.
#include <string>
#include <utility>
#include <vector>

#include "proofing/cp1251_text.h"
#include "proofing/russian_words.h"
#include "proofing/word_forms.h"

namespace {

struct Declension {
  std::vector<std::string> endings;
  std::vector<std::vector<std::string>> required;
  std::vector<std::string> excluded;
  bool hard;
};

struct Name {
  std::vector<std::string> suffixes;
  std::vector<std::string> endings;
};

// The tables in cp1251, made once.
struct Tables {
  std::vector<Declension> declensions;
  std::vector<Name> names;
  std::vector<std::string> verb_endings;
  std::vector<std::string> prefixed_verb_endings;
  std::vector<std::pair<std::string, std::vector<std::string>>> gerunds;
  std::vector<std::string> verb_prefixes;
  std::vector<std::string> adjective_prefixes;
  std::vector<std::string> adjective_form_endings;
  std::vector<std::string> comparative_endings;
  std::vector<std::string> adjective_lemma_endings;
  std::string reflexive;              // ся
  std::string reflexive_after_vowel;  // сь
  std::string comparative_prefix;     // по
  // Letters by what the spelling rules ask of them.
  std::string vowels;
  std::string velar_and_hushing;  // г к х ж ш ч щ
  std::string hushing_and_ts;     // ж ш ч щ ц
  std::string hushing;            // ж ш ч щ
};

// "0" is the empty ending.
std::vector<std::string> Split(const char* utf8, char separator) {
  std::vector<std::string> items;
  const std::string text = utf8;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    std::string item;
    Cp1251FromUtf8(text.substr(start, end - start), &item);
    if (item == "0") item.clear();
    if (end > start) items.push_back(item);
    start = end + 1;
  }
  return items;
}

std::vector<std::string> Words(const char* utf8) { return Split(utf8, ' '); }

Tables MakeTables() {
  Tables tables;
  for (const NounDeclension& row : kNounDeclensions) {
    Declension declension;
    declension.endings = Words(row.endings);
    for (const std::string& group : Split(row.required, ' ')) {
      std::vector<std::string> alternatives;
      std::size_t start = 0;
      for (;;) {
        const std::size_t bar = group.find('|', start);
        std::string item = group.substr(start, bar - start);
        if (item == "0") item.clear();
        alternatives.push_back(item);
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
      declension.required.push_back(alternatives);
    }
    declension.excluded = Words(row.excluded);
    declension.hard = row.hard;
    tables.declensions.push_back(declension);
  }
  for (const NameEnding& row : kNameEndings) {
    tables.names.push_back({Words(row.suffixes), Words(row.endings)});
  }
  tables.verb_endings = Words(kVerbEndings);
  tables.prefixed_verb_endings = Words(kPrefixedVerbEndings);
  for (const GerundEnding& row : kGerundEndings) {
    tables.gerunds.emplace_back(Words(row.ending)[0], Words(row.infinitives));
  }
  tables.verb_prefixes = Words(kVerbPrefixes);
  tables.adjective_prefixes = Words(kAdjectivePrefixes);
  tables.adjective_form_endings = Words(kAdjectiveFormEndings);
  tables.comparative_endings = Words(kComparativeEndings);
  tables.adjective_lemma_endings = Words(kAdjectiveLemmaEndings);
  Cp1251FromUtf8("ся", &tables.reflexive);
  Cp1251FromUtf8("сь", &tables.reflexive_after_vowel);
  Cp1251FromUtf8("по", &tables.comparative_prefix);
  Cp1251FromUtf8("аеёиоуыэюя", &tables.vowels);
  Cp1251FromUtf8("гкхжшчщ", &tables.velar_and_hushing);
  Cp1251FromUtf8("жшчщц", &tables.hushing_and_ts);
  Cp1251FromUtf8("жшчщ", &tables.hushing);
  return tables;
}

const Tables& GetTables() {
  static const Tables tables = MakeTables();
  return tables;
}

bool IsIn(char letter, const std::string& letters) {
  return letters.find(letter) != std::string::npos;
}

bool IsVowel(char letter) { return IsIn(letter, GetTables().vowels); }

bool IsLetter(char letter, const char* utf8) {
  std::string cp1251;
  Cp1251FromUtf8(utf8, &cp1251);
  return letter == cp1251[0];
}

bool HasVowel(const std::string& text) {
  for (char c : text) {
    if (IsVowel(c)) return true;
  }
  return false;
}

// Lower-case Russian letters only, "ё" included.
bool IsRussianLower(const std::string& text) {
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0xE0 && b != 0xB8) return false;
  }
  return !text.empty();
}

// Capital letters only: a hyphen, a digit or any other byte says no.
bool HasOnlyCapitalLetters(const std::string& word) {
  for (char c : word) {
    if (!IsCp1251Upper(static_cast<uint8_t>(c))) return false;
  }
  return true;
}

// Whether Russian spelling lets the ending follow the stem: no "ы" after
// г, к, х, ж, ш, ч, щ (and in a hard declension "и" only there), no "я" or
// "ю" after ж, ш, ч, щ, ц, "й" after a vowel, and no ending at all (the
// genitive plural) only where no vowel would have to be inserted.
bool SpellingAllows(const std::string& stem, const std::string& ending, bool hard) {
  const Tables& tables = GetTables();
  if (ending.empty()) return stem.size() >= 2 && IsVowel(stem[stem.size() - 2]);
  const char last = stem.back();
  const char first = ending[0];
  const bool velar_or_hushing = IsIn(last, tables.velar_and_hushing);
  if (IsLetter(first, "ы") && velar_or_hushing) return false;
  if (IsLetter(first, "и") && hard && !velar_or_hushing) return false;
  if ((IsLetter(first, "я") || IsLetter(first, "ю")) && IsIn(last, tables.hushing_and_ts)) {
    return false;
  }
  if (ending.size() == 1 && IsLetter(first, "й") && !IsVowel(last)) return false;
  // -ей, -ею in a hard declension only where unstressed -ой, -ою are written so.
  if (hard && ending.size() == 2 && IsLetter(first, "е") && !IsIn(last, tables.hushing_and_ts)) {
    return false;
  }
  return true;
}

bool Known(const Lexicon& lexicon, const std::string& lowered) {
  return IsKnownWord(lexicon, lowered);
}

// куриц (курица), ночлегах (ночлег), молений (моление).
bool IsOtherCaseOfNoun(const Lexicon& lexicon, const std::string& word) {
  for (const Declension& declension : GetTables().declensions) {
    for (const std::string& ending : declension.endings) {
      if (!EndsWith(word, ending) || word.size() < ending.size() + 3) continue;
      const std::string stem = word.substr(0, word.size() - ending.size());
      if (!HasVowel(stem) || !SpellingAllows(stem, ending, declension.hard)) continue;
      bool found = true;
      for (const auto& group : declension.required) {
        bool any = false;
        for (const std::string& alternative : group) {
          any = any || Known(lexicon, stem + alternative);
        }
        found = found && any;
        if (!found) break;
      }
      if (!found) continue;
      bool other_kind = false;
      for (const std::string& excluded : declension.excluded) {
        other_kind = other_kind || (excluded != ending && Known(lexicon, stem + excluded));
      }
      if (!other_kind) return true;
    }
  }
  return false;
}

// Мироновой, Щербацкими, Максимыча, Иоанновны, Дунечку.
bool HasNameEnding(const std::string& lowered) {
  for (const Name& name : GetTables().names) {
    for (const std::string& ending : name.endings) {
      if (!EndsWith(lowered, ending)) continue;
      const std::string rest = lowered.substr(0, lowered.size() - ending.size());
      for (const std::string& suffix : name.suffixes) {
        if (EndsWith(rest, suffix) && rest.size() >= suffix.size() + 2 &&
            HasVowel(rest.substr(0, rest.size() - suffix.size()))) {
          return true;
        }
      }
    }
  }
  return false;
}

// скупее (скупой), многочисленнее, благонамереннейший.
bool IsComparative(const Lexicon& lexicon, const std::string& word) {
  const Tables& tables = GetTables();
  for (const std::string& ending : tables.comparative_endings) {
    if (!EndsWith(word, ending) || word.size() < ending.size() + 3) continue;
    const std::string stem = word.substr(0, word.size() - ending.size());
    for (const std::string& lemma : tables.adjective_lemma_endings) {
      if (Known(lexicon, stem + lemma)) return true;
    }
  }
  return false;
}

// поподличает, перепоганили, повынул.
bool IsPrefixedVerb(const Lexicon& lexicon, const std::string& word) {
  const Tables& tables = GetTables();
  if (!EndsWithOneOf(word, tables.prefixed_verb_endings)) return false;
  for (const std::string& prefix : tables.verb_prefixes) {
    if (StartsWith(word, prefix) && word.size() >= prefix.size() + 5 &&
        Known(lexicon, word.substr(prefix.size()))) {
      return true;
    }
  }
  return false;
}

// ощутилась (ощутила), умерялось, загладится, поиспортился (поиспортил).
bool IsReflexiveVerb(const Lexicon& lexicon, const std::string& word) {
  const Tables& tables = GetTables();
  std::string base;
  if (EndsWith(word, tables.reflexive)) {
    base = word.substr(0, word.size() - tables.reflexive.size());
    if (base.empty() || IsVowel(base.back())) return false;
  } else if (EndsWith(word, tables.reflexive_after_vowel)) {
    base = word.substr(0, word.size() - tables.reflexive_after_vowel.size());
    if (base.empty() || !IsVowel(base.back())) return false;
  } else {
    return false;
  }
  if (base.size() < 4 || !EndsWithOneOf(base, tables.verb_endings)) return false;
  return Known(lexicon, base) || IsPrefixedVerb(lexicon, base);
}

// оставя (оставить), положа, оборотясь (оборотиться), притаясь.
bool IsGerund(const Lexicon& lexicon, const std::string& word) {
  const Tables& tables = GetTables();
  for (const auto& [ending, infinitives] : tables.gerunds) {
    if (!EndsWith(word, ending) || word.size() < ending.size() + 3) continue;
    const std::string stem = word.substr(0, word.size() - ending.size());
    if (IsLetter(ending[0], "а") != IsIn(stem.back(), tables.hushing)) continue;
    for (const std::string& infinitive : infinitives) {
      if (Known(lexicon, stem + infinitive)) return true;
    }
  }
  return false;
}

// небыстрые, нескрытый, пребойкие, преблагополучно, повиднее.
bool IsPrefixedAdjective(const Lexicon& lexicon, const std::string& word) {
  const Tables& tables = GetTables();
  if (StartsWith(word, tables.comparative_prefix) &&
      IsComparative(lexicon, word.substr(tables.comparative_prefix.size()))) {
    return true;
  }
  if (!EndsWithOneOf(word, tables.adjective_form_endings)) return false;
  for (const std::string& prefix : tables.adjective_prefixes) {
    if (!StartsWith(word, prefix) || word.size() < prefix.size() + 4) continue;
    const std::string rest = word.substr(prefix.size());
    if (Known(lexicon, rest) || IsComparative(lexicon, rest)) return true;
  }
  return false;
}

}  // namespace

bool IsGuessedWord(const Lexicon& lexicon, const std::string& word) {
  if (word.size() < 4) return false;
  const std::string lowered = Cp1251Lowered(word);
  if (!IsRussianLower(lowered)) return false;
  const bool capitals = HasOnlyCapitalLetters(word);
  const bool capitalised = IsCp1251Upper(static_cast<uint8_t>(word[0])) &&
                           word.compare(1, std::string::npos, lowered, 1, std::string::npos) == 0;
  if (lowered != word && !capitals && !capitalised) return false;
  if (lowered != word && HasNameEnding(lowered)) return true;
  return IsOtherCaseOfNoun(lexicon, lowered) || IsReflexiveVerb(lexicon, lowered) ||
         IsPrefixedVerb(lexicon, lowered) || IsGerund(lexicon, lowered) ||
         IsComparative(lexicon, lowered) || IsPrefixedAdjective(lexicon, lowered);
}

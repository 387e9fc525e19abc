#include "proofing/russian_words.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "containers/fnv1a.h"
#include "proofing/cp1251_text.h"
#include "proofing/hyphenated_words.h"

namespace {

constexpr char kHyphen = '-';

bool IsWordByDictionaryOrRule(const Lexicon& lexicon, const std::string& word);

// The tables in cp1251, made once.
struct Tables {
  std::unordered_set<std::string> hyphenated_words;  // lower case, ё as е
  std::vector<std::string> trailing_particles;
  std::vector<std::string> free_particles;
  std::vector<std::string> command_particles;
  std::vector<std::string> command_endings;
  std::vector<std::string> plural_command_endings;
  std::string polite_particle;
  // Endings of short adjectives and of the full forms they come from.
  std::vector<std::pair<std::string, std::vector<std::string>>> short_adjective_endings;
  std::vector<std::string> words_before_ka;
  std::vector<std::string> leading_particles;
  std::vector<std::string> title_parts;
  std::vector<std::string> adjective_endings;
  std::vector<std::string> compass_first_parts;
  std::vector<std::string> compass_stems;
  std::unordered_set<std::string> numerals;
  // The list's words by all their parts but the last: the last may be
  // inflected (кают-компанию).
  std::unordered_multimap<std::string, std::string> list_last_parts;
  std::string vowels;
};

std::string Cp1251(const char* utf8) {
  std::string text;
  Cp1251FromUtf8(utf8, &text);
  return text;
}

// Lower case with "ё" as "е": the key of the hyphenated list.
std::string ListKey(const std::string& word) {
  std::string key = Cp1251Lowered(word);
  for (char& c : key) {
    if (static_cast<uint8_t>(c) == 0xB8) c = static_cast<char>(0xE5);
  }
  return key;
}

template <std::size_t N>
std::vector<std::string> Cp1251List(const char* const (&utf8)[N]) {
  std::vector<std::string> list;
  for (const char* item : utf8) list.push_back(Cp1251(item));
  return list;
}

Tables MakeTables() {
  Tables tables;
  for (const char* word : kHyphenatedWords) {
    const std::string key = ListKey(Cp1251(word));
    tables.hyphenated_words.insert(key);
    const std::size_t last_hyphen = key.rfind(kHyphen);
    tables.list_last_parts.emplace(key.substr(0, last_hyphen), key.substr(last_hyphen + 1));
  }
  for (const char* numeral : kNumerals) tables.numerals.insert(ListKey(Cp1251(numeral)));
  tables.trailing_particles = Cp1251List(kTrailingParticles);
  tables.free_particles = Cp1251List({"то", "либо", "нибудь", "таки"});
  tables.command_particles = Cp1251List({"ка", "тка"});
  tables.command_endings = Cp1251List(kCommandEndings);
  tables.plural_command_endings = Cp1251List({"те", "тесь"});
  tables.polite_particle = Cp1251("с");
  for (const auto& row : kShortAdjectiveEndings) {
    std::vector<std::string> full;
    for (const char* ending : row.full_endings) {
      if (ending != nullptr) full.push_back(Cp1251(ending));
    }
    tables.short_adjective_endings.emplace_back(Cp1251(row.ending), full);
  }
  tables.words_before_ka = Cp1251List(kWordsBeforeKa);
  tables.leading_particles = Cp1251List(kLeadingParticles);
  tables.title_parts = Cp1251List(kTitleParts);
  tables.adjective_endings = Cp1251List(kAdjectiveEndings);
  tables.compass_first_parts = Cp1251List(kCompassFirstParts);
  tables.compass_stems = Cp1251List(kCompassStems);
  tables.vowels = Cp1251("аеёиоуыэюял");
  return tables;
}

const Tables& GetTables() {
  static const Tables tables = MakeTables();
  return tables;
}

bool IsOneOf(const std::string& text, const std::vector<std::string>& list) {
  for (const std::string& item : list) {
    if (text == item) return true;
  }
  return false;
}

// Capital letters and hyphens only: a word in capitals, hyphenated or not.
bool HasOnlyCapitalsAndHyphens(const std::string& word) {
  for (char c : word) {
    const auto b = static_cast<uint8_t>(c);
    if (Cp1251Lower(b) == b && c != kHyphen) return false;
  }
  return true;
}

bool IsUserWord(const Lexicon& lexicon, const std::string& word) {
  // An empty list (the user's, before any answer) holds nothing to look for:
  // the word is lowered only for the first list that holds words.
  std::string lowered;
  bool lowered_made = false;
  for (int i = 0; i < lexicon.user_word_count; ++i) {
    const UserWords& words = *lexicon.user_words[i];
    if (words.empty()) continue;
    if (words.count(word) > 0) return true;
    if (!lowered_made) {
      lowered = Cp1251Lowered(word);
      lowered_made = true;
    }
    // A word listed in lower case is also correct capitalised or in capitals.
    if (lowered != word && words.count(lowered) > 0 &&
        (HasOnlyCapitalsAndHyphens(word) || Cp1251Lowered(word.substr(1)) == word.substr(1))) {
      return true;
    }
  }
  return false;
}

void KeepAnswer(DictionaryAnswers* kept, const std::string& word, uint32_t hash, bool known) {
  if (kept->answers.Count() >= kMaxDictionaryAnswers) *kept = DictionaryAnswers{};
  // Without memory for it, the answer is only given, not kept.
  if (kept->bytes_used + word.size() > UINT32_MAX ||
      !kept->bytes.Reserve(kept->bytes_used + word.size())) {
    return;
  }
  bool added;
  DictionaryAnswers::Answer* answer =
      kept->answers.Insert(DictionaryAnswers::Key{word, hash, kept->bytes.Data()}, &added);
  if (answer == nullptr || !added) return;
  *answer = {hash, static_cast<uint32_t>(kept->bytes_used), static_cast<uint32_t>(word.size()), true,
             known};
  std::memcpy(kept->bytes.Data() + kept->bytes_used, word.data(), word.size());
  kept->bytes_used += word.size();
}

// The forms answer for a word of letters at one look, Hunspell for the
// rest; Hunspell's answers are kept for the next time the word is asked.
bool DictionaryKnows(MainDictionary* dictionary, const std::string& word) {
  switch (JudgeByForms(dictionary->forms, word)) {
    case FormVerdict::kKnown:
      return true;
    case FormVerdict::kUnknown:
      return false;
    case FormVerdict::kUndecided:
      break;
  }
  DictionaryAnswers* kept = &dictionary->answers;
  const uint32_t hash = Fnv1a(word.data(), word.size());
  const DictionaryAnswers::Answer* answer =
      kept->answers.Find(DictionaryAnswers::Key{word, hash, kept->bytes.Data()});
  if (answer != nullptr) return answer->known;
  Hunhandle* hunspell = StartedHunspell(dictionary);
  const bool known = hunspell != nullptr && Hunspell_spell(hunspell, word.c_str()) != 0;
  KeepAnswer(kept, word, hash, known);
  return known;
}

}  // namespace

bool IsDictionaryWord(const Lexicon& lexicon, const std::string& word) {
  if (word.empty()) return false;
  if (lexicon.dictionary != nullptr && DictionaryKnows(lexicon.dictionary, word)) return true;
  return IsUserWord(lexicon, word);
}

namespace {

bool IsPlainWord(const Lexicon& lexicon, const std::string& word) {
  return IsDictionaryWord(lexicon, word) || IsPreReformWord(lexicon, word);
}

// Each part in lower case, in capitals or capitalised; capitals in one part
// mean capitals in all ("КТО-ТО", not "кто-ТО").
bool HasHyphenatedCase(const std::vector<std::string>& parts) {
  bool any_capitals = false;
  bool any_lower = false;
  for (const std::string& part : parts) {
    const bool upper = HasOnlyCapitalsAndHyphens(part);
    if (upper && part.size() > 1) any_capitals = true;
    if (upper) continue;
    any_lower = true;
    // Not in capitals: no capital after the first letter.
    for (std::size_t i = 1; i < part.size(); ++i) {
      const auto b = static_cast<uint8_t>(part[i]);
      if (Cp1251Lower(b) != b) return false;
    }
  }
  return !(any_capitals && any_lower);
}

// The parts from `first` on, with their hyphens.
std::string JoinParts(const std::vector<std::string>& parts, std::size_t first) {
  std::string out;
  for (std::size_t i = first; i < parts.size(); ++i) {
    if (i > first) out += kHyphen;
    out += parts[i];
  }
  return out;
}

std::vector<std::string> SplitAtHyphens(const std::string& word) {
  std::vector<std::string> parts;
  parts.reserve(static_cast<std::size_t>(std::count(word.begin(), word.end(), kHyphen)) + 1);
  std::size_t start = 0;
  for (;;) {
    const std::size_t hyphen = word.find(kHyphen, start);
    parts.push_back(word.substr(start, hyphen - start));
    if (hyphen == std::string::npos) return parts;
    start = hyphen + 1;
  }
}

// "й" in the case of the word it is added to.
std::string WithShortI(const std::string& word) {
  return word + static_cast<char>(HasOnlyCapitalsAndHyphens(word) ? 0xC9 : 0xE9);
}

// The sound a word ends in, for telling nouns in apposition, which agree
// (капитана-исправника, шведом-учёным), from a word broken in two.
char EndingClass(const std::string& lowered) {
  switch (static_cast<uint8_t>(lowered.back())) {
    case 0xE0: case 0xFF: return 'a';              // а я
    case 0xF3: case 0xFE: return 'u';              // у ю
    case 0xFB: case 0xE8: return 'y';              // ы и
    case 0xE5: case 0xB8: case 0xFD: return 'e';   // е ё э
    case 0xEE: return 'o';                         // о
    default: return 'c';
  }
}

// A short adjective whose full form the dictionary holds: спокойна
// (спокойный), синя (синий).
bool IsShortAdjective(const Lexicon& lexicon, const std::string& lowered) {
  if (lowered.size() < 4 || !IsPlainWord(lexicon, lowered)) return false;
  for (const auto& [ending, full_endings] : GetTables().short_adjective_endings) {
    if (!EndsWith(lowered, ending)) continue;
    const std::string stem = lowered.substr(0, lowered.size() - ending.size());
    for (const std::string& full : full_endings) {
      if (IsPlainWord(lexicon, stem + full)) return true;
    }
  }
  return false;
}

// A hyphenated word as its rules look at it.
struct HyphenatedWord {
  const std::vector<std::string>& parts;  // as written
  const std::vector<std::string>& lower;  // each part in lower case
  const std::string& first;
  const std::string& last;
  const std::string& lower_first;
  const std::string& lower_last;
  std::string before_last;  // the word without its last part
  std::string after_first;  // the word without its first part
  // Capitalised first parts are names broken in two more often than
  // compounds at the start of a sentence (Бело-горской).
  bool first_is_lower;
};

// кто-то, какой-нибудь, скажи-ка, всё-таки, да-с: a particle adds nothing
// to the word before it, which is judged on its own. "-ка" and "-тка"
// follow only a command or the few words said before them (ну-ка).
bool IsWordWithParticle(const Lexicon& lexicon, const HyphenatedWord& w) {
  const Tables& tables = GetTables();
  bool fits_particle = true;
  if (IsOneOf(w.lower_last, tables.command_particles)) {
    const std::string lower_before = Cp1251Lowered(w.before_last);
    fits_particle = IsOneOf(lower_before, tables.words_before_ka);
    for (const std::string& ending : tables.command_endings) {
      fits_particle = fits_particle || EndsWith(lower_before, ending);
    }
  }
  if (!fits_particle || !IsOneOf(w.lower_last, tables.trailing_particles)) return false;
  if (IsWordByDictionaryOrRule(lexicon, w.before_last)) return true;
  const bool two_parts = w.parts.size() == 2;
  // After a word the dictionary lacks (Миколку-то), only the particles
  // that no word ends in often: Никит-ка is a name broken in two.
  if (two_parts && w.first.size() >= 3 && IsOneOf(w.lower_last, tables.free_particles)) {
    return true;
  }
  // "-ка" after a plural command, whose ending no name has: сымите-ка,
  // отправимтесь-ка.
  if (two_parts && w.first_is_lower && w.first.size() >= 5 &&
      IsOneOf(w.lower_last, tables.command_particles) &&
      EndsWithOneOf(w.lower_first, tables.plural_command_endings)) {
    return true;
  }
  // "-с", the old polite particle (третьегодни-с): a word broken in two
  // hardly leaves its last letter alone.
  return two_parts && w.first_is_lower && w.first.size() >= 3 &&
         w.lower_last == tables.polite_particle;
}

// кое-что, кой-какой: the particle goes before any word, which must be one.
bool IsWordAfterLeadingParticle(const Lexicon& lexicon, const HyphenatedWord& w) {
  return IsOneOf(w.lower_first, GetTables().leading_particles) &&
         IsWordByDictionaryOrRule(lexicon, w.after_first);
}

// вице-консул, обер-полицмейстер: a title's first part joins any word, so the
// list need not hold every rank it makes.
bool IsTitledWord(const Lexicon& lexicon, const HyphenatedWord& w) {
  return IsOneOf(w.lower_first, GetTables().title_parts) &&
         IsWordByDictionaryOrRule(lexicon, w.after_first);
}

// по-русски, по-немецки, по-моему, по-новому, по-прежнему, по-волчьи: adverbs
// made of an adjective or a pronoun, which the dictionary holds without
// "по-".
bool IsAdverbWithPo(const Lexicon& lexicon, const HyphenatedWord& w) {
  if (w.parts.size() != 2 || w.lower_first != Cp1251("по")) return false;
  // по-кочегарски: the adjective itself may be missing from the dictionary.
  if ((EndsWith(w.lower_last, Cp1251("ски")) || EndsWith(w.lower_last, Cp1251("цки"))) &&
      (w.lower_last.size() >= 5 || IsPlainWord(lexicon, WithShortI(w.last)))) {
    return true;
  }
  return (EndsWith(w.lower_last, Cp1251("ому")) || EndsWith(w.lower_last, Cp1251("ему")) ||
          EndsWith(w.lower_last, Cp1251("ьи")) || EndsWith(w.lower_last, Cp1251("ью"))) &&
         IsPlainWord(lexicon, w.last);
}

// во-первых, в-третьих: an ordinal after "в-" or "во-" counts the points of
// an argument.
bool IsOrdinalAdverb(const Lexicon& lexicon, const HyphenatedWord& w) {
  return w.parts.size() == 2 && (w.lower_first == Cp1251("в") || w.lower_first == Cp1251("во")) &&
         (EndsWith(w.lower_last, Cp1251("ых")) || EndsWith(w.lower_last, Cp1251("их"))) &&
         IsPlainWord(lexicon, w.last);
}

// крепко-накрепко, волей-неволей, видимо-невидимо, давным-давно, полным-полно,
// белым-бело: a word said again, with a prefix or as an adverb, for
// emphasis; the dictionary holds the word, not the pair.
bool IsReduplication(const Lexicon& lexicon, const HyphenatedWord& w) {
  if (w.parts.size() != 2) return false;
  for (const char* prefix : {"на", "не", "по"}) {
    if (w.lower_last == Cp1251(prefix) + w.lower_first && IsPlainWord(lexicon, w.first)) {
      return true;
    }
  }
  return EndsWith(w.lower_first, Cp1251("ым")) &&
         w.lower_last == w.lower_first.substr(0, w.lower_first.size() - 2) + Cp1251("о") &&
         IsPlainWord(lexicon, w.last);
}

// два-три, трёх-четырёх: two numerals make an estimate.
bool IsNumeralPair(const HyphenatedWord& w) {
  const Tables& tables = GetTables();
  return w.parts.size() == 2 && tables.numerals.count(ListKey(w.first)) > 0 &&
         tables.numerals.count(ListKey(w.last)) > 0;
}

// Nouns in apposition, which agree in their endings: капитана-исправника,
// тренер-англичанин. Short parts and capitalised ones are left out: a name
// broken in two (Держа-вин, Мерка-лова) has words for parts more often.
bool AreNounsInApposition(const Lexicon& lexicon, const HyphenatedWord& w) {
  if (w.parts.size() != 2) return false;
  const char ending = EndingClass(w.lower_first);
  const std::size_t shortest = ending == 'c' ? 5 : 4;
  return w.first_is_lower && w.lower_first.size() >= shortest &&
         w.lower_last.size() >= shortest && ending == EndingClass(w.lower_last) &&
         !EndsWith(w.lower_last, Cp1251("ть")) && IsPlainWord(lexicon, w.first) &&
         IsPlainWord(lexicon, w.last);
}

// пол-литра, пол-Москвы, пол-яблока: "пол-" takes a hyphen before a vowel,
// "л" or a capital, and is written together with any other word.
bool IsHalfOf(const Lexicon& lexicon, const HyphenatedWord& w) {
  return w.parts.size() == 2 && w.lower_first == Cp1251("пол") && IsPlainWord(lexicon, w.last) &&
         (GetTables().vowels.find(w.lower_last[0]) != std::string::npos ||
          IsCp1251Upper(static_cast<uint8_t>(w.last[0])));
}

// чуть-чуть, еле-еле, ха-ха-ха: a word said again for emphasis.
bool IsRepeatedWord(const HyphenatedWord& w) {
  for (const std::string& part : w.lower) {
    if (part != w.lower_first) return false;
  }
  return true;
}

// Interjections of three short syllables or more that rhyme: ай-ай-яй,
// ой-ей-ей, ох-ох-ох. Their parts vary too much for the list.
bool IsRhymingInterjection(const HyphenatedWord& w) {
  const Tables& tables = GetTables();
  bool interjection =
      w.parts.size() >= 3 && tables.vowels.find(w.lower_first.back()) == std::string::npos;
  for (const std::string& part : w.lower) {
    int vowels = 0;
    for (char c : part) vowels += tables.vowels.find(c) != std::string::npos ? 1 : 0;
    interjection = interjection && part.size() >= 2 && part.size() <= 3 && vowels == 1 &&
                   part.back() == w.lower_first.back();
  }
  return interjection;
}

// северо-запад, юго-восточный: compass points, whose first parts are no
// words of their own.
bool IsCompassPoint(const Lexicon& lexicon, const HyphenatedWord& w) {
  const Tables& tables = GetTables();
  for (std::size_t i = 0; i + 1 < w.parts.size(); ++i) {
    if (!IsOneOf(w.lower[i], tables.compass_first_parts)) return false;
  }
  for (const std::string& stem : tables.compass_stems) {
    if (StartsWith(w.lower_last, stem) && IsPlainWord(lexicon, w.last)) return true;
  }
  return false;
}

// Every part before the last an adverb in "-о" that the dictionary holds.
bool HasAdverbFirstParts(const Lexicon& lexicon, const HyphenatedWord& w) {
  for (std::size_t i = 0; i + 1 < w.parts.size(); ++i) {
    const std::string& lowered = w.lower[i];
    if (lowered.size() < 4 || static_cast<uint8_t>(lowered.back()) != 0xEE ||  // о
        !IsPlainWord(lexicon, w.parts[i])) {
      return false;
    }
  }
  return true;
}

// сердито-ласково, ласково-спокойна, весело-синя: adverbs before an adverb
// or a short adjective, which the dictionary holds apart.
bool IsAdverbCompound(const Lexicon& lexicon, const HyphenatedWord& w) {
  if (!w.first_is_lower || !HasAdverbFirstParts(lexicon, w)) return false;
  // The last part an adverb, not a verb in the past: живо-трепетало is one.
  if (w.lower_last.size() >= 4 && static_cast<uint8_t>(w.lower_last.back()) == 0xEE &&
      !EndsWith(w.lower_last, Cp1251("ло")) && IsPlainWord(lexicon, w.last)) {
    return true;
  }
  // Or a short adjective.
  return IsShortAdjective(lexicon, w.lower_last);
}

// Every part before the last the stem of an adjective the dictionary holds,
// joined by "-о" or "-е" (темно-, научно-), or an adjective in "-ий" with
// its "й" left off (детски-).
bool HasCompoundFirstParts(const Lexicon& lexicon, const HyphenatedWord& w) {
  for (std::size_t i = 0; i + 1 < w.parts.size(); ++i) {
    const std::string& part = w.parts[i];
    const std::string& lowered = w.lower[i];
    const auto link = static_cast<uint8_t>(lowered.back());
    if (lowered.size() >= 4 && link == 0xE8 && IsPlainWord(lexicon, WithShortI(part))) {  // и
      continue;
    }
    if (lowered.size() < 4 || (link != 0xEE && link != 0xE5)) return false;  // о, е
    const std::string stem = part.substr(0, part.size() - 1);
    if (!IsPlainWord(lexicon, part) && !IsPlainWord(lexicon, stem + Cp1251("ый")) &&
        !IsPlainWord(lexicon, stem + Cp1251("ий")) && !IsPlainWord(lexicon, stem)) {
      return false;
    }
  }
  return true;
}

// темно-синий, научно-технический, русско-японская, детски-восторженный:
// compound adjectives, which the dictionary holds by their parts only.
bool IsCompoundAdjective(const Lexicon& lexicon, const HyphenatedWord& w) {
  if (!w.first_is_lower || !HasCompoundFirstParts(lexicon, w)) return false;
  for (const std::string& ending : GetTables().adjective_endings) {
    if (EndsWith(w.lower_last, ending) && w.lower_last.size() > ending.size() + 1 &&
        IsPlainWord(lexicon, w.last)) {
      return true;
    }
  }
  return false;
}

// The kinds of hyphenated words our rules derive, tried in this order.
bool IsHyphenatedByRule(const Lexicon& lexicon, const std::string& word,
                        const std::vector<std::string>& parts,
                        const std::vector<std::string>& lower) {
  const HyphenatedWord w{parts, lower, parts.front(), parts.back(), lower.front(), lower.back(),
                         word.substr(0, word.rfind(kHyphen)), word.substr(word.find(kHyphen) + 1),
                         parts.front() == lower.front() || HasOnlyCapitalsAndHyphens(word)};
  if (IsWordWithParticle(lexicon, w)) return true;
  if (IsWordAfterLeadingParticle(lexicon, w)) return true;
  if (IsTitledWord(lexicon, w)) return true;
  if (IsAdverbWithPo(lexicon, w)) return true;
  if (IsOrdinalAdverb(lexicon, w)) return true;
  if (IsReduplication(lexicon, w)) return true;
  if (IsNumeralPair(w)) return true;
  if (AreNounsInApposition(lexicon, w)) return true;
  if (IsHalfOf(lexicon, w)) return true;
  if (IsRepeatedWord(w)) return true;
  if (IsRhymingInterjection(w)) return true;
  if (IsCompassPoint(lexicon, w)) return true;
  if (IsAdverbCompound(lexicon, w)) return true;
  return IsCompoundAdjective(lexicon, w);
}

bool IsHyphenatedWord(const Lexicon& lexicon, const std::string& word) {
  if (word.front() == kHyphen || word.back() == kHyphen ||
      word.find("--") != std::string::npos) {
    return false;
  }
  const std::vector<std::string> parts = SplitAtHyphens(word);
  if (!HasHyphenatedCase(parts)) return false;
  const Tables& tables = GetTables();
  const std::string key = ListKey(word);
  if (tables.hyphenated_words.count(key) > 0) return true;
  // A list word with its last part inflected: кают-компанию. The last part
  // is read in place in the key.
  const std::size_t last_hyphen = key.rfind(kHyphen);
  const std::size_t last_key_size = key.size() - last_hyphen - 1;
  const auto listed = tables.list_last_parts.equal_range(key.substr(0, last_hyphen));
  for (auto entry = listed.first; entry != listed.second; ++entry) {
    const std::string& listed_last = entry->second;
    const std::size_t shared = std::max<std::size_t>(3, listed_last.size() > 3 ? listed_last.size() - 3 : 0);
    if (last_key_size >= shared &&
        listed_last.compare(0, shared, key, last_hyphen + 1, shared) == 0 &&
        IsPlainWord(lexicon, parts.back())) {
      return true;
    }
  }
  // Stammering: п-п-подличают.
  std::size_t stammer = 0;
  while (stammer + 1 < parts.size() && parts[stammer].size() == 1 &&
         Cp1251Lower(static_cast<uint8_t>(parts[stammer][0])) ==
             Cp1251Lower(static_cast<uint8_t>(parts[stammer + 1][0]))) {
    ++stammer;
  }
  if (stammer > 0) {
    return IsWordByDictionaryOrRule(lexicon, JoinParts(parts, stammer));
  }
  std::string joined;
  joined.reserve(word.size());
  for (const std::string& part : parts) joined += part;
  if (IsPlainWord(lexicon, joined)) {
    // A word spoken syllable by syllable: ми-ло-сти-вый, и-на-че. A break at
    // a line end adds one hyphen, never two.
    // A form whose parts make one word is otherwise that word broken: за-то,
    // по-шёл.
    return parts.size() >= 3;
  }
  // The parts in lower case only for the rules: most words are settled
  // before them.
  std::vector<std::string> lower;
  lower.reserve(parts.size());
  for (const std::string& part : parts) lower.push_back(Cp1251Lowered(part));
  return IsHyphenatedByRule(lexicon, word, parts, lower);
}

// The dictionary's and the user's words and hyphenated words by our rules,
// without guesses: what the hyphenated rules may lean on.
bool IsWordByDictionaryOrRule(const Lexicon& lexicon, const std::string& word) {
  if (word.empty()) return false;
  if (IsUserWord(lexicon, word)) return true;
  if (word.find(kHyphen) == std::string::npos) return IsPlainWord(lexicon, word);
  return IsHyphenatedWord(lexicon, word);
}

}  // namespace

bool IsKnownWord(const Lexicon& lexicon, const std::string& word) {
  return IsPlainWord(lexicon, word);
}

bool IsCorrectWord(const Lexicon& lexicon, const std::string& word) {
  if (IsWordByDictionaryOrRule(lexicon, word)) return true;
  return word.find(kHyphen) == std::string::npos && IsGuessedWord(lexicon, word);
}

Hunhandle* StartedHunspell(MainDictionary* dictionary) {
  if (dictionary->hunspell == nullptr) {
    dictionary->hunspell =
        Hunspell_create(dictionary->affix_path.c_str(), dictionary->word_path.c_str());
  }
  return dictionary->hunspell;
}

#include "proofing/russian_words.h"

#include <vector>

#include "proofing/cp1251_text.h"
#include "proofing/hyphenated_words.h"

namespace {

constexpr char kHyphen = '-';
constexpr uint8_t kHardSignLower = 0xFA;  // ъ
constexpr uint8_t kHardSignUpper = 0xDA;  // Ъ

// The tables in cp1251, made once.
struct Tables {
  std::unordered_set<std::string> hyphenated_words;  // lower case, ё as е
  std::vector<std::string> trailing_particles;
  std::vector<std::string> leading_particles;
  std::vector<std::string> title_parts;
  std::vector<std::string> adjective_endings;
  std::vector<std::string> compass_first_parts;
  std::vector<std::string> compass_stems;
  // Pre-reform spellings: old ending, new ending.
  std::vector<std::pair<std::string, std::string>> old_endings;
  std::vector<std::pair<std::string, std::string>> old_words;
  std::vector<std::string> old_prefixes;  // whose "з" became "с"
  std::string voiceless;                  // before which it did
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
  for (const char* word : kHyphenatedWords) tables.hyphenated_words.insert(ListKey(Cp1251(word)));
  tables.trailing_particles = Cp1251List(kTrailingParticles);
  tables.leading_particles = Cp1251List(kLeadingParticles);
  tables.title_parts = Cp1251List(kTitleParts);
  tables.adjective_endings = Cp1251List(kAdjectiveEndings);
  tables.compass_first_parts = Cp1251List(kCompassFirstParts);
  tables.compass_stems = Cp1251List(kCompassStems);
  tables.old_endings = {{Cp1251("аго"), Cp1251("ого")}, {Cp1251("яго"), Cp1251("его")},
                        {Cp1251("ыя"), Cp1251("ые")},   {Cp1251("ия"), Cp1251("ие")}};
  tables.old_words = {{Cp1251("ея"), Cp1251("её")}, {Cp1251("нея"), Cp1251("неё")}};
  tables.old_prefixes = Cp1251List({"без", "воз", "вз", "из", "низ", "раз", "роз", "чрез", "через"});
  tables.voiceless = Cp1251("кпстфхцчшщ");
  tables.vowels = Cp1251("аеёиоуыэюял");
  return tables;
}

const Tables& GetTables() {
  static const Tables tables = MakeTables();
  return tables;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool IsOneOf(const std::string& text, const std::vector<std::string>& list) {
  for (const std::string& item : list) {
    if (text == item) return true;
  }
  return false;
}

bool IsAllUpper(const std::string& word) {
  for (char c : word) {
    const auto b = static_cast<uint8_t>(c);
    if (Cp1251Lower(b) == b && c != kHyphen) return false;
  }
  return true;
}

// `replacement` written over the end of `word` in the case of the letters it
// replaces.
std::string WithEnding(const std::string& word, std::size_t old_length,
                       const std::string& replacement) {
  std::string out = word.substr(0, word.size() - old_length);
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const auto old = static_cast<uint8_t>(word[word.size() - old_length + std::min(i, old_length - 1)]);
    const auto b = static_cast<uint8_t>(replacement[i]);
    out.push_back(static_cast<char>(IsCp1251Upper(old) ? Cp1251Upper(b) : b));
  }
  return out;
}

bool IsUserWord(const Lexicon& lexicon, const std::string& word) {
  if (lexicon.user_word_count == 0) return false;
  const std::string lowered = Cp1251Lowered(word);
  for (int i = 0; i < lexicon.user_word_count; ++i) {
    const UserWords& words = *lexicon.user_words[i];
    if (words.count(word) > 0) return true;
    // A word listed in lower case is also correct capitalised or in capitals.
    if (lowered != word && words.count(lowered) > 0 &&
        (IsAllUpper(word) || Cp1251Lowered(word.substr(1)) == word.substr(1))) {
      return true;
    }
  }
  return false;
}

bool IsDictionaryWord(const Lexicon& lexicon, const std::string& word) {
  if (word.empty()) return false;
  if (lexicon.dictionary != nullptr && Hunspell_spell(lexicon.dictionary, word.c_str()) != 0) {
    return true;
  }
  return IsUserWord(lexicon, word);
}

// A word in the spelling before 1918 is correct when its modern form is:
// "і" for "и", no final "ъ", "-аго" for "-ого", "-ыя" for "-ые", "разс-" for
// "расс-".
bool IsPreReformWord(const Lexicon& lexicon, const std::string& word) {
  if (word.empty()) return false;
  const Tables& tables = GetTables();
  std::string modern = word;
  for (char& c : modern) {
    if (static_cast<uint8_t>(c) == 0xB3) c = static_cast<char>(0xE8);  // і
    if (static_cast<uint8_t>(c) == 0xB2) c = static_cast<char>(0xC8);  // І
  }
  const auto last = static_cast<uint8_t>(modern.back());
  if (modern.size() > 1 && (last == kHardSignLower || last == kHardSignUpper)) modern.pop_back();
  const std::string lowered = Cp1251Lowered(modern);

  std::string ending_changed;
  for (const auto& [old_word, new_word] : tables.old_words) {
    if (lowered == old_word) ending_changed = WithEnding(modern, old_word.size(), new_word);
  }
  for (const auto& [old_end, new_end] : tables.old_endings) {
    if (ending_changed.empty() && lowered.size() > old_end.size() + 1 && EndsWith(lowered, old_end)) {
      ending_changed = WithEnding(modern, old_end.size(), new_end);
    }
  }
  std::size_t prefix_z = std::string::npos;
  for (const std::string& prefix : tables.old_prefixes) {
    if (lowered.size() > prefix.size() + 2 && StartsWith(lowered, prefix) &&
        tables.voiceless.find(lowered[prefix.size()]) != std::string::npos) {
      prefix_z = prefix.size() - 1;
    }
  }

  if (modern != word && IsDictionaryWord(lexicon, modern)) return true;
  if (!ending_changed.empty() && IsDictionaryWord(lexicon, ending_changed)) return true;
  if (prefix_z != std::string::npos) {
    const auto with_s = [&](std::string text) {
      const auto z = static_cast<uint8_t>(text[prefix_z]);
      text[prefix_z] = static_cast<char>(IsCp1251Upper(z) ? 0xD1 : 0xF1);  // с
      return text;
    };
    if (IsDictionaryWord(lexicon, with_s(modern))) return true;
    if (!ending_changed.empty() && IsDictionaryWord(lexicon, with_s(ending_changed))) return true;
  }
  return false;
}

bool IsPlainWord(const Lexicon& lexicon, const std::string& word) {
  return IsDictionaryWord(lexicon, word) || IsPreReformWord(lexicon, word);
}

// Each part in lower case, in capitals or capitalised; capitals in one part
// mean capitals in all ("КТО-ТО", not "кто-ТО").
bool HasHyphenatedCase(const std::vector<std::string>& parts) {
  bool any_capitals = false;
  bool any_lower = false;
  for (const std::string& part : parts) {
    const std::string tail = part.substr(1);
    const bool upper = IsAllUpper(part);
    if (upper && part.size() > 1) any_capitals = true;
    if (!upper) any_lower = true;
    if (!upper && Cp1251Lowered(tail) != tail) return false;
  }
  return !(any_capitals && any_lower);
}

std::vector<std::string> SplitAtHyphens(const std::string& word) {
  std::vector<std::string> parts;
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
  return word + static_cast<char>(IsAllUpper(word) ? 0xC9 : 0xE9);
}

bool IsHyphenatedByRule(const Lexicon& lexicon, const std::string& word,
                        const std::vector<std::string>& parts,
                        const std::vector<std::string>& lower) {
  const Tables& tables = GetTables();
  const std::size_t n = parts.size();
  const std::string& first = parts.front();
  const std::string& last = parts.back();
  const std::string& lower_first = lower.front();
  const std::string& lower_last = lower.back();
  const std::string before_last = word.substr(0, word.rfind(kHyphen));
  const std::string after_first = word.substr(word.find(kHyphen) + 1);

  // кто-то, какой-нибудь, скажи-ка, всё-таки, да-с
  if (IsOneOf(lower_last, tables.trailing_particles) && IsCorrectWord(lexicon, before_last)) {
    return true;
  }
  // кое-что, кой-какой
  if (IsOneOf(lower_first, tables.leading_particles) && IsCorrectWord(lexicon, after_first)) {
    return true;
  }
  // вице-консул, обер-полицмейстер
  if (IsOneOf(lower_first, tables.title_parts) && IsCorrectWord(lexicon, after_first)) {
    return true;
  }
  if (n == 2) {
    const Tables& t = tables;
    // по-русски, по-немецки, по-моему, по-новому, по-прежнему, по-волчьи
    if (lower_first == Cp1251("по")) {
      if ((EndsWith(lower_last, Cp1251("ски")) || EndsWith(lower_last, Cp1251("цки"))) &&
          (IsPlainWord(lexicon, WithShortI(last)) || IsPlainWord(lexicon, last))) {
        return true;
      }
      if ((EndsWith(lower_last, Cp1251("ому")) || EndsWith(lower_last, Cp1251("ему")) ||
           EndsWith(lower_last, Cp1251("ьи"))) &&
          IsPlainWord(lexicon, last)) {
        return true;
      }
    }
    // во-первых, в-третьих
    if ((lower_first == Cp1251("в") || lower_first == Cp1251("во")) &&
        (EndsWith(lower_last, Cp1251("ых")) || EndsWith(lower_last, Cp1251("их"))) &&
        IsPlainWord(lexicon, last)) {
      return true;
    }
    // крепко-накрепко, волей-неволей, видимо-невидимо
    for (const char* prefix : {"на", "не", "по"}) {
      if (lower_last == Cp1251(prefix) + lower_first && IsPlainWord(lexicon, first)) return true;
    }
    // давным-давно, полным-полно, белым-бело
    if (EndsWith(lower_first, Cp1251("ым")) &&
        lower_last == lower_first.substr(0, lower_first.size() - 2) + Cp1251("о") &&
        IsPlainWord(lexicon, last)) {
      return true;
    }
    // пол-литра, пол-Москвы, пол-яблока
    if (lower_first == Cp1251("пол") && IsPlainWord(lexicon, last) &&
        (t.vowels.find(lower_last[0]) != std::string::npos ||
         IsCp1251Upper(static_cast<uint8_t>(last[0])))) {
      return true;
    }
  }
  // чуть-чуть, еле-еле, ха-ха-ха
  bool repeated = true;
  for (const std::string& part : lower) repeated = repeated && part == lower_first;
  if (repeated) return true;

  // темно-синий, научно-технический, русско-японская, северо-восточный,
  // северо-запад
  bool compound_first_parts = true;
  bool compass_first_parts = true;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::string& part = parts[i];
    const std::string& lowered = lower[i];
    compass_first_parts = compass_first_parts && IsOneOf(lowered, tables.compass_first_parts);
    const auto link = static_cast<uint8_t>(lowered.back());
    if (lowered.size() < 3 || (link != 0xEE && link != 0xE5)) {  // о, е
      compound_first_parts = false;
      continue;
    }
    const std::string stem = part.substr(0, part.size() - 1);
    compound_first_parts =
        compound_first_parts &&
        (IsPlainWord(lexicon, part) || IsPlainWord(lexicon, stem + Cp1251("ый")) ||
         IsPlainWord(lexicon, stem + Cp1251("ий")) || IsPlainWord(lexicon, stem + Cp1251("ой")) ||
         IsPlainWord(lexicon, stem));
  }
  if (compass_first_parts) {
    for (const std::string& stem : tables.compass_stems) {
      if (StartsWith(lower_last, stem) && IsPlainWord(lexicon, last)) return true;
    }
  }
  if (compound_first_parts) {
    for (const std::string& ending : tables.adjective_endings) {
      if (EndsWith(lower_last, ending) && lower_last.size() > ending.size() + 1 &&
          IsPlainWord(lexicon, last)) {
        return true;
      }
    }
  }
  return false;
}

bool IsHyphenatedWord(const Lexicon& lexicon, const std::string& word) {
  if (word.front() == kHyphen || word.back() == kHyphen ||
      word.find("--") != std::string::npos) {
    return false;
  }
  const std::vector<std::string> parts = SplitAtHyphens(word);
  if (!HasHyphenatedCase(parts)) return false;
  if (GetTables().hyphenated_words.count(ListKey(word)) > 0) return true;
  // A form whose parts make one word is that word broken: за-то, по-шёл.
  std::string joined;
  for (const std::string& part : parts) joined += part;
  if (IsPlainWord(lexicon, joined)) return false;
  std::vector<std::string> lower;
  for (const std::string& part : parts) lower.push_back(Cp1251Lowered(part));
  return IsHyphenatedByRule(lexicon, word, parts, lower);
}

}  // namespace

bool IsCorrectWord(const Lexicon& lexicon, const std::string& word) {
  if (word.empty()) return false;
  if (IsUserWord(lexicon, word)) return true;
  if (word.find(kHyphen) == std::string::npos) return IsPlainWord(lexicon, word);
  return IsHyphenatedWord(lexicon, word);
}

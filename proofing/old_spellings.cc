// Older spellings of words the dictionary holds in their modern form: the
// spelling before 1918 ("і", the final "ъ", "-аго", "-ыя", "разс-",
// "противу-") and older or colloquial endings ("-нье", "-стию", "-вши").
#include <string>
#include <utility>
#include <vector>

#include "proofing/cp1251_text.h"
#include "proofing/russian_words.h"

namespace {

constexpr uint8_t kHardSignLower = 0xFA;  // ъ
constexpr uint8_t kHardSignUpper = 0xDA;  // Ъ

// The tables in cp1251, made once.
struct Tables {
  // Older and colloquial endings beside the dictionary's: old, dictionary's.
  std::vector<std::pair<std::string, std::string>> variant_endings;
  // Pre-reform endings and the modern ones they stand for, longer first.
  std::vector<std::pair<std::string, std::vector<std::string>>> old_endings;
  std::vector<std::pair<std::string, std::string>> old_words;
  std::vector<std::string> old_prefixes;      // whose "з" became "с"
  std::vector<std::string> leading_prefixes;  // that may stand before them
  std::vector<std::pair<std::string, std::string>> old_word_starts;
  std::string voiceless;                      // before which it did
};

std::string Cp1251(const char* utf8) {
  std::string text;
  Cp1251FromUtf8(utf8, &text);
  return text;
}

Tables MakeTables() {
  Tables tables;
  const char* const variant_endings[][2] = {
      {"ье", "ие"}, {"ья", "ия"}, {"ью", "ию"}, {"ьи", "ии"}, {"ьем", "ием"}, {"ьям", "иям"},
      {"ьями", "иями"}, {"ьях", "иях"}, {"ие", "ье"}, {"ия", "ья"}, {"ию", "ью"},
      {"ии", "ьи"}, {"ием", "ьем"}, {"иям", "ьям"}, {"иями", "ьями"}, {"иях", "ьях"},
      {"вши", "в"}, {"лися", "лись"}, {"лася", "лась"}, {"тися", "ться"}};
  for (const auto& pair : variant_endings) {
    tables.variant_endings.emplace_back(Cp1251(pair[0]), Cp1251(pair[1]));
  }
  // "-аго" is "-его" after ж, ч, ш, щ and in soft stems (надлежащаго), and
  // so before the reflexive "-ся" (распоряжавшагося).
  const char* const old_endings[][3] = {
      {"агося", "огося", "егося"}, {"ягося", "егося", nullptr}, {"аго", "ого", "его"},
      {"яго", "его", nullptr},     {"ыя", "ые", nullptr},       {"ия", "ие", nullptr}};
  for (const auto& row : old_endings) {
    std::vector<std::string> modern;
    for (const char* ending : {row[1], row[2]}) {
      if (ending != nullptr) modern.push_back(Cp1251(ending));
    }
    tables.old_endings.emplace_back(Cp1251(row[0]), modern);
  }
  tables.old_words = {{Cp1251("ея"), Cp1251("её")}, {Cp1251("нея"), Cp1251("неё")}};
  for (const char* prefix : {"без", "воз", "вз", "из", "низ", "раз", "роз", "чрез", "через"}) {
    tables.old_prefixes.push_back(Cp1251(prefix));
  }
  for (const char* prefix : {"не", "о", "об", "обо", "по", "про", "пре", "при", "до", "за", "на",
                             "от", "под", "пред", "пере", "со", "у", "вы"}) {
    tables.leading_prefixes.push_back(Cp1251(prefix));
  }
  tables.old_word_starts = {{Cp1251("противу"), Cp1251("противо")}};
  tables.voiceless = Cp1251("кпстфхцчшщ");
  return tables;
}

const Tables& GetTables() {
  static const Tables tables = MakeTables();
  return tables;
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

// Where a prefix's "з" stands before a voiceless consonant, as written
// before 1918 (безпокойный, разсказ): the prefix begins the word or follows
// other prefixes (обезкуражить, произшествие, безразсудный). npos when none
// does.
std::size_t OldPrefixZ(const std::string& lowered) {
  const Tables& tables = GetTables();
  // Where the word's letters so far are prefixes one after another.
  std::vector<bool> after_prefixes(lowered.size() + 1, false);
  after_prefixes[0] = true;
  for (std::size_t at = 0; at < lowered.size(); ++at) {
    if (!after_prefixes[at]) continue;
    for (const std::string& prefix : tables.old_prefixes) {
      if (lowered.compare(at, prefix.size(), prefix) != 0) continue;
      const std::size_t z = at + prefix.size() - 1;
      if (lowered.size() > z + 3 && tables.voiceless.find(lowered[z + 1]) != std::string::npos) {
        return z;
      }
      after_prefixes[z + 1] = true;
    }
    for (const std::string& prefix : tables.leading_prefixes) {
      if (lowered.compare(at, prefix.size(), prefix) != 0) continue;
      after_prefixes[at + prefix.size()] = true;
    }
  }
  return std::string::npos;
}

}  // namespace

// A word in the spelling before 1918 is correct when its modern form is:
// "і" (or the Latin "i" for it) for "и", no final "ъ", "-аго" for "-ого" or
// "-его" ("-агося" too), "-ыя" for "-ые", "разс-" for "расс-", "безп-" and
// "обезк-" for "бесп-" and "обеск-", "противу-" for "противо-". So is an
// older or colloquial ending beside the dictionary's: "-нье" for "-ние",
// "-стию" for "-стью", "-вши" for "-в", "-лися" for "-лись".
bool IsPreReformWord(const Lexicon& lexicon, const std::string& word) {
  if (word.empty()) return false;
  const Tables& tables = GetTables();
  std::string modern = word;
  // cp866 has no "і": a book read in cp1251 reaches the speller with the
  // Latin "i" in its place, among Cyrillic letters.
  bool cyrillic = false;
  for (char c : modern) cyrillic = cyrillic || static_cast<uint8_t>(c) >= 0xC0;
  for (char& c : modern) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 0xB3 || (cyrillic && b == 'i')) c = static_cast<char>(0xE8);  // і
    if (b == 0xB2 || (cyrillic && b == 'I')) c = static_cast<char>(0xC8);  // І
  }
  const auto last = static_cast<uint8_t>(modern.back());
  if (modern.size() > 1 && (last == kHardSignLower || last == kHardSignUpper)) modern.pop_back();
  const std::string lowered = Cp1251Lowered(modern);

  std::vector<std::string> endings_changed;
  for (const auto& [old_start, new_start] : tables.old_word_starts) {
    if (lowered.size() > old_start.size() + 2 && StartsWith(lowered, old_start)) {
      std::string changed = modern;
      for (std::size_t i = 0; i < new_start.size(); ++i) {
        const auto b = static_cast<uint8_t>(new_start[i]);
        changed[i] = static_cast<char>(IsCp1251Upper(static_cast<uint8_t>(modern[i])) ? Cp1251Upper(b) : b);
      }
      if (IsDictionaryWord(lexicon, changed)) return true;
    }
  }
  for (const auto& [old_end, new_end] : tables.variant_endings) {
    if (lowered.size() > old_end.size() + 2 && EndsWith(lowered, old_end) &&
        IsDictionaryWord(lexicon, WithEnding(modern, old_end.size(), new_end))) {
      return true;
    }
  }
  for (const auto& [old_word, new_word] : tables.old_words) {
    if (lowered == old_word) {
      endings_changed.push_back(WithEnding(modern, old_word.size(), new_word));
    }
  }
  for (const auto& [old_end, new_ends] : tables.old_endings) {
    if (!endings_changed.empty() || lowered.size() <= old_end.size() + 1 ||
        !EndsWith(lowered, old_end)) {
      continue;
    }
    for (const std::string& new_end : new_ends) {
      endings_changed.push_back(WithEnding(modern, old_end.size(), new_end));
    }
  }
  const std::size_t prefix_z = OldPrefixZ(lowered);

  if (modern != word && IsDictionaryWord(lexicon, modern)) return true;
  for (const std::string& changed : endings_changed) {
    if (IsDictionaryWord(lexicon, changed)) return true;
  }
  if (prefix_z != std::string::npos) {
    const auto with_s = [&](std::string text) {
      const auto z = static_cast<uint8_t>(text[prefix_z]);
      text[prefix_z] = static_cast<char>(IsCp1251Upper(z) ? 0xD1 : 0xF1);  // с
      return text;
    };
    if (IsDictionaryWord(lexicon, with_s(modern))) return true;
    for (const std::string& changed : endings_changed) {
      if (IsDictionaryWord(lexicon, with_s(changed))) return true;
    }
  }
  return false;
}

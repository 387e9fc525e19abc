#include "proofing/dictionary_forms.h"

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "proofing/cp1251_text.h"

namespace {

constexpr std::size_t kMagicLength = sizeof kFormsMagic - 1;
constexpr std::size_t kHeaderLength = kMagicLength + 8;

// Words this long or longer are left to Hunspell, which refuses any word of
// 100 bytes or more; no form of a dictionary comes near.
constexpr std::size_t kLongestJudgedWord = 63;

void PutNumber(std::string* file, uint32_t number) {
  for (int shift = 0; shift < 32; shift += 8) file->push_back(static_cast<char>(number >> shift));
}

// --- Making the forms ---

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
    if (at > start) fields.push_back(line.substr(start, at - start));
  }
  return fields;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A condition: for each byte at the stem's end, in order, the bytes it may be.
using Condition = std::vector<std::bitset<256>>;

bool ParseCondition(const std::string& text, Condition* condition) {
  condition->clear();
  if (text == ".") return true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::bitset<256> unit;
    if (text[i] == '.') {
      unit.set();
    } else if (text[i] == '[') {
      const std::size_t close = text.find(']', i);
      if (close == std::string::npos) return false;
      const bool negated = close > i + 1 && text[i + 1] == '^';
      for (std::size_t k = i + (negated ? 2 : 1); k < close; ++k) unit.set(static_cast<uint8_t>(text[k]));
      if (negated) unit.flip();
      i = close;
    } else if (text[i] == ']') {
      return false;
    } else {
      unit.set(static_cast<uint8_t>(text[i]));
    }
    condition->push_back(unit);
  }
  return true;
}

bool StemMeets(const std::string& stem, const Condition& condition) {
  if (stem.size() < condition.size()) return false;
  const std::size_t first = stem.size() - condition.size();
  for (std::size_t i = 0; i < condition.size(); ++i) {
    if (!condition[i].test(static_cast<uint8_t>(stem[first + i]))) return false;
  }
  return true;
}

struct Suffix {
  std::string strip;
  std::string append;
  Condition condition;
};

// The lines that change which words Hunspell accepts and that the expansion
// follows; the others here only shape suggestions or name the dictionary.
// (LANG is not among them: some languages change Hunspell's capitals.)
bool IsUnderstoodKeyword(const std::string& keyword) {
  static const char* const kKeywords[] = {"SET", "TRY", "KEY", "REP", "MAP",
                                          "NAME", "HOME", "VERSION", "SFX", "BREAK"};
  for (const char* known : kKeywords) {
    if (keyword == known) return true;
  }
  return false;
}

bool ReadSuffixes(const std::string& affixes, std::map<uint8_t, std::vector<Suffix>>* suffixes) {
  // Each class's rules as its heading counts them, or the file is not one
  // Hunspell reads as we do.
  std::map<uint8_t, std::size_t> counted;
  for (const std::string& line : Lines(affixes)) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty() || fields[0][0] == '#') continue;
    if (!IsUnderstoodKeyword(fields[0])) return false;
    // A break list would make Hunspell accept words split at its strings.
    if (fields[0] == "BREAK" && (fields.size() != 2 || fields[1] != "0")) return false;
    if (fields[0] != "SFX") continue;
    if (fields.size() < 4 || fields[1].size() != 1) return false;
    const auto flag = static_cast<uint8_t>(fields[1][0]);
    if (fields.size() == 4) {
      if (counted.count(flag) > 0) return false;
      counted[flag] = std::strtoul(fields[3].c_str(), nullptr, 10);
      (*suffixes)[flag];
      continue;
    }
    if (counted.count(flag) == 0) return false;
    Suffix suffix;
    suffix.strip = fields[2] == "0" ? "" : fields[2];
    suffix.append = fields[3] == "0" ? "" : fields[3];
    // A flag after the suffix would let other suffixes follow it.
    if (suffix.append.find('/') != std::string::npos) return false;
    if (!ParseCondition(fields[4], &suffix.condition)) return false;
    (*suffixes)[flag].push_back(suffix);
  }
  for (const auto& [flag, count] : counted) {
    if ((*suffixes)[flag].size() != count) return false;
  }
  return true;
}

bool IsLetterWithCase(uint8_t b) { return Cp1251Lower(b) != Cp1251Upper(b); }

enum class Capitals { kNone, kInitial, kAll, kMixed };

// How Hunspell sorts a word by its capitals (bytes without case count as
// capitals when all the others are).
Capitals CapitalsOf(const std::string& word) {
  std::size_t capitals = 0;
  std::size_t caseless = 0;
  for (const char c : word) {
    const auto b = static_cast<uint8_t>(c);
    capitals += IsCp1251Upper(b);
    caseless += !IsLetterWithCase(b);
  }
  if (capitals == 0) return Capitals::kNone;
  const bool first_capital = IsCp1251Upper(static_cast<uint8_t>(word[0]));
  if (capitals == 1 && first_capital) return Capitals::kInitial;
  if (capitals + caseless == word.size()) return Capitals::kAll;
  return Capitals::kMixed;
}

std::string Capitalised(const std::string& word) {
  std::string out = Cp1251Lowered(word);
  if (!out.empty()) out[0] = static_cast<char>(Cp1251Upper(static_cast<uint8_t>(out[0])));
  return out;
}

using FormKinds = std::unordered_map<std::string, uint8_t>;

void AddForm(FormKinds* forms, const std::string& form, uint8_t kind) {
  if (form.size() > kLongestJudgedWord) return;
  uint8_t& known = (*forms)[form];
  // A form that is also plain is accepted in every case.
  if (known == 0 || kind == kPlainForm) known = kind;
}

void ExpandStem(const std::string& stem, const std::string& flags,
                const std::map<uint8_t, std::vector<Suffix>>& suffixes, uint8_t kind,
                FormKinds* forms) {
  AddForm(forms, stem, kind);
  for (const char flag : flags) {
    const auto found = suffixes.find(static_cast<uint8_t>(flag));
    if (found == suffixes.end()) continue;
    for (const Suffix& suffix : found->second) {
      // Hunspell strips a suffix only while something of the word is left.
      if (stem.size() <= suffix.strip.size() || !EndsWith(stem, suffix.strip) ||
          !StemMeets(stem, suffix.condition)) {
        continue;
      }
      AddForm(forms, stem.substr(0, stem.size() - suffix.strip.size()) + suffix.append, kind);
    }
  }
}

// --- Reading them ---

uint32_t NumberAt(const char* bytes) {
  uint32_t number = 0;
  for (int k = 3; k >= 0; --k) number = number << 8 | static_cast<uint8_t>(bytes[k]);
  return number;
}

// Whether the table holds `word`: a plain form, or one Hunspell accepts only
// in a word in capitals when `capitals_only_too`.
bool Holds(const DictionaryForms& forms, const std::string& word, bool capitals_only_too) {
  const char* index = forms.bytes + kHeaderLength;
  const char* entries = index + 4 * (std::size_t{forms.bucket_count} + 1);
  const uint32_t bucket = WordHash(word) & (forms.bucket_count - 1);
  const char* entry = entries + NumberAt(index + 4 * std::size_t{bucket});
  const char* end = entries + NumberAt(index + 4 * (std::size_t{bucket} + 1));
  // A damaged entry's length could reach past its bucket: never read there.
  while (end - entry >= 2 && end - entry >= 2 + static_cast<uint8_t>(entry[0])) {
    const auto length = static_cast<uint8_t>(entry[0]);
    if (length == word.size() && std::memcmp(entry + 2, word.data(), length) == 0) {
      // A word has one entry, so the first match answers.
      return static_cast<uint8_t>(entry[1]) == kPlainForm || capitals_only_too;
    }
    entry += 2 + length;
  }
  return false;
}

}  // namespace

uint32_t WordHash(const std::string& word) {
  uint32_t hash = 2166136261u;
  for (const char c : word) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

bool MakeDictionaryForms(const std::string& affixes, const std::string& words, std::string* file) {
  file->clear();
  std::map<uint8_t, std::vector<Suffix>> suffixes;
  if (!ReadSuffixes(affixes, &suffixes)) return false;
  FormKinds forms;
  bool count_line = true;
  for (const std::string& line : Lines(words)) {
    if (count_line) {
      count_line = false;
      continue;
    }
    // Morphological fields and escaped slashes are not followed.
    if (line.find_first_of(" \t\\") != std::string::npos) return false;
    const std::size_t slash = line.find('/');
    const std::string stem = line.substr(0, slash);
    const std::string flags = slash == std::string::npos ? "" : line.substr(slash + 1);
    if (stem.empty()) continue;
    ExpandStem(stem, flags, suffixes, kPlainForm, &forms);
    // Hunspell keeps a capitalised twin of such a stem, with its suffixes,
    // for words written in capitals (мА: МА; ЧПУ: ЧПУ with a suffix).
    const Capitals capitals = CapitalsOf(stem);
    if (capitals == Capitals::kMixed || (capitals == Capitals::kAll && !flags.empty())) {
      ExpandStem(Capitalised(stem), flags, suffixes, kCapitalsOnlyForm, &forms);
    }
  }
  // About three forms a bucket: a look reads one or two cache lines.
  uint32_t bucket_count = 1024;
  while (bucket_count < forms.size() / 3) bucket_count *= 2;
  std::vector<std::vector<const std::pair<const std::string, uint8_t>*>> buckets(bucket_count);
  for (const auto& form : forms) {
    buckets[WordHash(form.first) & (bucket_count - 1)].push_back(&form);
  }
  std::string index;
  std::string entries;
  for (const auto& bucket : buckets) {
    PutNumber(&index, static_cast<uint32_t>(entries.size()));
    for (const auto* form : bucket) {
      entries.push_back(static_cast<char>(form->first.size()));
      entries.push_back(static_cast<char>(form->second));
      entries += form->first;
    }
  }
  PutNumber(&index, static_cast<uint32_t>(entries.size()));
  file->assign(kFormsMagic, kMagicLength);
  PutNumber(file, bucket_count);
  PutNumber(file, static_cast<uint32_t>(entries.size()));
  *file += index;
  *file += entries;
  return true;
}

bool UseDictionaryForms(const char* bytes, std::size_t size, DictionaryForms* forms) {
  *forms = DictionaryForms{};
  if (size < kHeaderLength || std::memcmp(bytes, kFormsMagic, kMagicLength) != 0) return false;
  const uint32_t bucket_count = NumberAt(bytes + kMagicLength);
  const uint32_t entries_size = NumberAt(bytes + kMagicLength + 4);
  // Buckets a power of two, and the bytes exactly as many as their numbers
  // say.
  if (bucket_count == 0 || (bucket_count & (bucket_count - 1)) != 0 || bucket_count > (1u << 26) ||
      size != kHeaderLength + 4 * (std::size_t{bucket_count} + 1) + entries_size) {
    return false;
  }
  // Every bucket within the entries, and each after the one before, so that
  // a look never reads past them.
  const char* index = bytes + kHeaderLength;
  uint32_t previous = 0;
  for (std::size_t b = 0; b <= bucket_count; ++b) {
    const uint32_t start = NumberAt(index + 4 * b);
    if (start < previous || start > entries_size) return false;
    previous = start;
  }
  if (previous != entries_size) return false;
  forms->bytes = bytes;
  forms->size = size;
  forms->bucket_count = bucket_count;
  return true;
}

bool OpenDictionaryForms(const std::string& path, DictionaryForms* forms) {
  *forms = DictionaryForms{};
  MappedFile mapping;
  if (!MapFile(path.c_str(), &mapping)) return false;
  if (!UseDictionaryForms(mapping.bytes, mapping.size, forms)) {
    UnmapFile(&mapping);
    return false;
  }
  forms->mapping = mapping;
  return true;
}

void CloseDictionaryForms(DictionaryForms* forms) {
  UnmapFile(&forms->mapping);
  *forms = DictionaryForms{};
}

FormVerdict JudgeByForms(const DictionaryForms& forms, const std::string& word) {
  if (forms.bucket_count == 0 || word.size() > kLongestJudgedWord) return FormVerdict::kUndecided;
  bool letter = false;
  for (const char c : word) {
    const auto b = static_cast<uint8_t>(c);
    const bool has_case = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0 ||
                          b == 0xA8 || b == 0xB8 || b == 0xB2 || b == 0xB3;
    if (!has_case && !(b >= '0' && b <= '9')) return FormVerdict::kUndecided;
    letter = letter || has_case;
  }
  if (!letter) return FormVerdict::kUndecided;
  bool known = false;
  // Hunspell's order: the word as written; then a capitalised word also in
  // small letters, and a word in capitals also capitalised and in small
  // letters. The forms kept for words in capitals count only for those.
  switch (CapitalsOf(word)) {
    case Capitals::kNone:
    case Capitals::kMixed:
      known = Holds(forms, word, true);
      break;
    case Capitals::kInitial:
      known = Holds(forms, word, false) || Holds(forms, Cp1251Lowered(word), false);
      break;
    case Capitals::kAll:
      known = Holds(forms, word, true) || Holds(forms, Capitalised(word), true) ||
              Holds(forms, Cp1251Lowered(word), true);
      break;
  }
  return known ? FormVerdict::kKnown : FormVerdict::kUnknown;
}

#include "proofing/dictionary_forms_maker.h"

#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

#include "containers/fnv1a.h"
#include "proofing/cp1251_text.h"
#include "proofing/dictionary_forms.h"

namespace {

void PutNumber(std::string* file, uint32_t number) {
  for (int shift = 0; shift < 32; shift += 8) file->push_back(static_cast<char>(number >> shift));
}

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

}  // namespace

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
    buckets[Fnv1a(form.first.data(), form.first.size()) & (bucket_count - 1)].push_back(&form);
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
  file->assign(kFormsMagic, sizeof kFormsMagic - 1);
  PutNumber(file, bucket_count);
  PutNumber(file, static_cast<uint32_t>(entries.size()));
  *file += index;
  *file += entries;
  return true;
}


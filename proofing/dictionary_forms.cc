#include "proofing/dictionary_forms.h"

#include <cstring>

#include "containers/fnv1a.h"
#include "containers/large_array.h"
#include "proofing/cp1251_text.h"

namespace {

constexpr std::size_t kMagicLength = sizeof kFormsMagic - 1;
constexpr std::size_t kHeaderLength = kMagicLength + 8;

bool IsLetterWithCase(uint8_t b) { return Cp1251Lower(b) != Cp1251Upper(b); }

// Little-endian, as the maker writes it; spelled out byte by byte, which
// the compiler makes one load where the host is little-endian too (the
// check of every bucket at open is a scan of the whole index).
uint32_t NumberAt(const char* bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

// Whether the table holds `word`: a plain form, or one Hunspell accepts only
// in a word in capitals when `capitals_only_too`.
bool Holds(const DictionaryForms& forms, const std::string& word, bool capitals_only_too) {
  const char* index = forms.bytes + kHeaderLength;
  const char* entries = index + 4 * (std::size_t{forms.bucket_count} + 1);
  const uint32_t bucket = Fnv1a(word.data(), word.size()) & (forms.bucket_count - 1);
  const char* entry = entries + NumberAt(index + 4 * std::size_t{bucket});
  const char* end = entries + NumberAt(index + 4 * (std::size_t{bucket} + 1));
  // A bucket across two lines of memory: both asked for at once.
  if (end - entry >= 2) PrefetchForRead(end - 1);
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

void FetchFormsAhead(const DictionaryForms& forms, const char* word, std::size_t length) {
  if (forms.bucket_count == 0) return;
  uint32_t hash = kFnv1aStart;
  for (std::size_t i = 0; i < length; ++i) {
    if (word[i] != '-') hash = Fnv1aStep(hash, static_cast<uint8_t>(word[i]));
  }
  const std::size_t bucket = hash & (forms.bucket_count - 1);
  PrefetchForRead(forms.bytes + kHeaderLength + 4 * bucket);
}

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

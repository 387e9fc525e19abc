// libverna-proofing: the speller library that the spell engine loads, over
// Hunspell and a Russian dictionary prepared in cp1251 with no splitting at
// hyphens. Its entries take exactly the engine's arguments and records.
#include <hunspell.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "platform/user_files.h"
#include "proofing/cp1251_text.h"
#include "proofing/russian_words.h"
#include "spell/speller_interface.h"

#if defined(_WIN32)
#define VERNA_EXPORT extern "C" __declspec(dllexport)
#else
#define VERNA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

constexpr uint16_t kSucceeded = 0;
constexpr uint16_t kFailed = 1;
constexpr uint16_t kUnknownWord = 1;
constexpr uint16_t kVersion = 1;

// The user's word list: what it held when opened and every word added
// since. Each word added is appended to the file as a line of its own,
// never rewriting it, so that runs adding at the same time lose nothing.
struct UserDictionary {
  UserWords words;
  std::string path;
  bool ends_within_line = false;  // the file's last line has no line feed
};

// One started speller: its dictionaries, found by their references
// (index + 1; a closed one leaves its place empty).
// The last word judged, with the words it was judged by and the verdict:
// the program asks for suggestions right after it checked a word, and the
// second judgement of that word would repeat the first. Any change to the
// dictionaries forgets it.
struct LastVerdict {
  bool valid = false;
  std::string word;
  Lexicon lexicon;
  bool correct = false;
};

struct Speller {
  std::vector<std::unique_ptr<MainDictionary>> main_dictionaries;
  std::vector<std::unique_ptr<UserDictionary>> user_dictionaries;
  LastVerdict last;
};

// Whether `word` is correct by `lexicon`, judged once for a check and the
// suggestions that follow it.
bool IsCorrectWordOnce(Speller* speller, const Lexicon& lexicon, const std::string& word) {
  LastVerdict& last = speller->last;
  if (last.valid && last.word == word && last.lexicon.dictionary == lexicon.dictionary &&
      last.lexicon.user_word_count == lexicon.user_word_count &&
      std::equal(lexicon.user_words, lexicon.user_words + lexicon.user_word_count,
                 last.lexicon.user_words)) {
    return last.correct;
  }
  last.valid = true;
  last.word = word;
  last.lexicon = lexicon;
  last.correct = IsCorrectWord(lexicon, word);
  return last.correct;
}

// Spellers by their id (index + 1).
std::vector<std::unique_ptr<Speller>> spellers;

Speller* FindSpeller(uint32_t id) {
  if (id == 0 || id > spellers.size()) return nullptr;
  return spellers[id - 1].get();
}

template <typename Dictionary>
Dictionary* FindDictionary(const std::vector<std::unique_ptr<Dictionary>>& list, uint32_t reference) {
  if (reference == 0 || reference > list.size()) return nullptr;
  return list[reference - 1].get();
}

template <typename Dictionary>
uint32_t AddDictionary(std::vector<std::unique_ptr<Dictionary>>* list,
                       std::unique_ptr<Dictionary> dictionary) {
  list->push_back(std::move(dictionary));
  return static_cast<uint32_t>(list->size());
}

// A FIFO or a device is no dictionary: Hunspell would wait on it for good.
bool IsRegularFile(const std::string& path) {
  std::FILE* file = OpenRegularFile(path.c_str());
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// A UTF-8 word list, one word a line; lines that cp1251 cannot hold are
// passed over.
bool ReadWordList(std::FILE* file, UserDictionary* dictionary) {
  UserWords* words = &dictionary->words;
  std::string line;
  int c;
  bool first_line = true;
  do {
    c = std::fgetc(file);
    if (c != EOF) dictionary->ends_within_line = c != '\n';
    if (c != EOF && c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    if (first_line && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    first_line = false;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    std::string word;
    if (!line.empty() && Cp1251FromUtf8(line, &word)) words->insert(word);
    line.clear();
  } while (c != EOF);
  return std::ferror(file) == 0;
}

// Writes the texts one after another, each with its NUL, while they fit.
void WriteSuggestions(const std::vector<std::string>& texts, CheckResult* result) {
  result->SuggestionCount = 0;
  result->BytesUsed = 0;
  if (result->SuggestionArea == nullptr) return;
  std::size_t used = 0;
  for (const std::string& text : texts) {
    if (used + text.size() + 1 > result->SuggestionAreaSize) break;
    std::memcpy(result->SuggestionArea + used, text.data(), text.size());
    result->SuggestionArea[used + text.size()] = '\0';
    used += text.size() + 1;
    ++result->SuggestionCount;
  }
  result->BytesUsed = static_cast<uint16_t>(used);
}

}  // namespace

VERNA_EXPORT uint16_t SpellVer(uint16_t* speller_version, uint16_t* engine_version,
                               uint32_t* speller_type) {
  if (speller_version != nullptr) *speller_version = kVersion;
  if (engine_version != nullptr) *engine_version = kVersion;
  if (speller_type != nullptr) *speller_type = 0;
  return kSucceeded;
}

VERNA_EXPORT uint16_t SpellInit(uint32_t* speller_id, const uint8_t*) {
  if (speller_id == nullptr) return kFailed;
  spellers.push_back(std::make_unique<Speller>());
  *speller_id = static_cast<uint32_t>(spellers.size());
  return kSucceeded;
}

VERNA_EXPORT uint16_t SpellOptions(uint32_t speller_id, uint32_t) {
  return FindSpeller(speller_id) != nullptr ? kSucceeded : kFailed;
}

// The dictionary's path names its two files without their extensions
// (".../ru_RU" for ru_RU.aff and ru_RU.dic); either file's own name will do.
VERNA_EXPORT uint16_t SpellOpenMdr(uint32_t speller_id, const char* path, const char*, int32_t,
                                   int32_t, uint16_t, MainDictionaryRecord* dictionary) {
  Speller* speller = FindSpeller(speller_id);
  if (speller != nullptr) speller->last.valid = false;
  if (speller == nullptr || path == nullptr || path[0] == '\0' || dictionary == nullptr) {
    return kFailed;
  }
  std::string base = path;
  for (const char* extension : {".aff", ".dic"}) {
    const std::size_t n = std::strlen(extension);
    if (base.size() > n && base.compare(base.size() - n, n, extension) == 0) base.resize(base.size() - n);
  }
  const std::string affixes = base + ".aff";
  const std::string words = base + ".dic";
  // Hunspell makes an empty dictionary of missing files, which would find
  // fault with every word.
  if (!IsRegularFile(affixes) || !IsRegularFile(words)) return kFailed;
  auto opened = std::make_unique<MainDictionary>();
  opened->affix_path = affixes;
  opened->word_path = words;
  // Without the forms the build wrote, Hunspell starts now, as it always
  // did; with them, only when a word needs it.
  if (!OpenDictionaryForms(base + ".forms", &opened->forms) &&
      StartedHunspell(opened.get()) == nullptr) {
    return kFailed;
  }
  *dictionary = {};
  dictionary->Reference = AddDictionary(&speller->main_dictionaries, std::move(opened));
  return kSucceeded;
}

VERNA_EXPORT uint16_t SpellCloseMdr(uint32_t speller_id, MainDictionaryRecord* dictionary) {
  Speller* speller = FindSpeller(speller_id);
  if (speller != nullptr) speller->last.valid = false;
  if (speller == nullptr || dictionary == nullptr) return kFailed;
  MainDictionary* opened = FindDictionary(speller->main_dictionaries, dictionary->Reference);
  if (opened == nullptr) return kFailed;
  if (opened->hunspell != nullptr) Hunspell_destroy(opened->hunspell);
  CloseDictionaryForms(&opened->forms);
  speller->main_dictionaries[dictionary->Reference - 1].reset();
  return kSucceeded;
}

// The user's word list. A missing file is an empty list when `create`
// asks; the file, and its folder, are made when the first word is added.
VERNA_EXPORT uint16_t SpellOpenUdr(uint32_t speller_id, const char* path, int32_t create,
                                   uint16_t, uint32_t* dictionary, int32_t* read_only) {
  Speller* speller = FindSpeller(speller_id);
  if (speller != nullptr) speller->last.valid = false;
  if (speller == nullptr || path == nullptr || path[0] == '\0' || dictionary == nullptr) {
    return kFailed;
  }
  // A list that is missing is made when its first word is added; one that
  // is no regular file is refused: reading or writing it could wait for good.
  std::FILE* file = OpenRegularFile(path);
  if (file == nullptr && (create == 0 || PathExists(path))) return kFailed;
  auto opened = std::make_unique<UserDictionary>();
  opened->path = path;
  if (file != nullptr) {
    const bool read = ReadWordList(file, opened.get());
    std::fclose(file);
    if (!read) return kFailed;
  }
  *dictionary = AddDictionary(&speller->user_dictionaries, std::move(opened));
  if (read_only != nullptr) *read_only = 0;
  return kSucceeded;
}

VERNA_EXPORT uint16_t SpellCloseUdr(uint32_t speller_id, uint32_t dictionary, int32_t) {
  Speller* speller = FindSpeller(speller_id);
  if (speller != nullptr) speller->last.valid = false;
  if (speller == nullptr || FindDictionary(speller->user_dictionaries, dictionary) == nullptr) {
    return kFailed;
  }
  speller->user_dictionaries[dictionary - 1].reset();
  return kSucceeded;
}

// The word is correct from now on, and in every later run: one line
// appended to the list. A word the list already holds is not written again;
// one that would not read back as itself (a control byte, a space) is
// refused, and so is every word when the file cannot be written.
VERNA_EXPORT uint16_t SpellAddUdr(uint32_t speller_id, uint32_t dictionary, const char* word) {
  Speller* speller = FindSpeller(speller_id);
  if (speller != nullptr) speller->last.valid = false;
  UserDictionary* list =
      speller != nullptr ? FindDictionary(speller->user_dictionaries, dictionary) : nullptr;
  if (list == nullptr || word == nullptr || word[0] == '\0') return kFailed;
  const std::string added = word;
  for (char c : added) {
    if (static_cast<uint8_t>(c) <= ' ') return kFailed;
  }
  if (list->words.count(added) > 0) return kSucceeded;
  std::string line = list->ends_within_line ? "\n" : "";
  line += Utf8FromCp1251(added) + "\n";
  if (!AppendToFile(list->path.c_str(), line.data(), line.size())) return kFailed;
  list->ends_within_line = false;
  list->words.insert(added);
  return kSucceeded;
}

VERNA_EXPORT uint16_t SpellTerminate(uint32_t speller_id, int32_t) {
  Speller* speller = FindSpeller(speller_id);
  if (speller == nullptr) return kFailed;
  for (auto& dictionary : speller->main_dictionaries) {
    if (dictionary == nullptr) continue;
    if (dictionary->hunspell != nullptr) Hunspell_destroy(dictionary->hunspell);
    CloseDictionaryForms(&dictionary->forms);
  }
  spellers[speller_id - 1].reset();
  return kSucceeded;
}

// Command 1 checks the word; command 3 also suggests: a correct word is its
// own first and only suggestion, as given, without a search.
VERNA_EXPORT uint16_t SpellCheck(uint32_t speller_id, uint16_t command, CheckRequest* request,
                                 CheckResult* result) {
  Speller* speller = FindSpeller(speller_id);
  if (speller == nullptr || request == nullptr || result == nullptr ||
      (command != kCheckCommand && command != kSuggestCommand)) {
    return kFailed;
  }
  Lexicon lexicon;
  for (uint16_t i = 0; i < request->MainDictionaryCount && request->MainDictionaries != nullptr; ++i) {
    MainDictionary* main = FindDictionary(speller->main_dictionaries, request->MainDictionaries[i]);
    if (main != nullptr) {
      lexicon.dictionary = main;
      break;
    }
  }
  for (uint16_t i = 0; i < request->UserDictionaryCount && request->UserDictionaries != nullptr &&
                       lexicon.user_word_count < kMaxUserWordLists;
       ++i) {
    UserDictionary* user = FindDictionary(speller->user_dictionaries, request->UserDictionaries[i]);
    if (user != nullptr) lexicon.user_words[lexicon.user_word_count++] = &user->words;
  }
  if (lexicon.dictionary == nullptr) return kFailed;

  if (request->Word != nullptr) {
    FetchFormsAhead(lexicon.dictionary->forms, request->Word, request->Length);
  }
  const std::string word = request->Word != nullptr ? std::string(request->Word, request->Length) : "";
  const bool correct = IsCorrectWordOnce(speller, lexicon, word);
  result->Status = correct ? kSucceeded : kUnknownWord;
  result->ErrorPosition = 0;
  result->ErrorLength = correct ? 0 : request->Length;
  result->SuggestionCount = 0;
  result->BytesUsed = 0;
  if (command == kCheckCommand) return kSucceeded;

  if (correct) {
    WriteSuggestions({word}, result);
    return kSucceeded;
  }
  Hunhandle* hunspell = StartedHunspell(lexicon.dictionary);
  std::vector<std::string> suggestions;
  if (hunspell != nullptr) {
    char** list = nullptr;
    const int count = Hunspell_suggest(hunspell, &list, word.c_str());
    for (int i = 0; i < count; ++i) suggestions.emplace_back(list[i]);
    Hunspell_free_list(hunspell, &list, count);
  }
  WriteSuggestions(suggestions, result);
  return kSucceeded;
}

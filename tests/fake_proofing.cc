// The tests' fake speller module: see fake_proofing.h. Built three times:
// whole; FAKE_PROOFING_MINIMAL without the entries the engine may do
// without; FAKE_PROOFING_EMPTY with no speller entries at all.
#include "tests/fake_proofing.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if defined(_WIN32)
// C linkage keeps the entry names unmangled, so that they can be looked up by name in the loaded
// library.
#define FAKE_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Has static storage and so starts as all zeros: every entry succeeds and the log is empty until a
// test changes it. Nothing here resets it, so settings and the call count last as long as the
// library stays loaded.
FakeProofingControl control;

}  // namespace

FAKE_EXPORT FakeProofingControl* GetFakeProofingControl() { return &control; }

#if !defined(FAKE_PROOFING_EMPTY)

namespace {

// Word lists by reference (index + 1): word to its first suggestion.
using WordList = std::map<std::string, std::string>;
// Both vectors only grow. Closing a dictionary does not remove its list, so a reference once given
// out keeps its meaning.
std::vector<WordList> main_lists;
std::vector<WordList> user_lists;

// Counts each call but has room for kFakeMaxCalls of them: the 65th gets index 64 and a null
// pointer, which is why the callers test `call` before writing. A slot is cleared first, so the
// fields an entry does not fill read as zero.
FakeCall* Log(const char* entry, uint32_t speller_id) {
  const int index = control.call_count++;
  if (index >= kFakeMaxCalls) return nullptr;
  FakeCall* call = &control.calls[index];
  *call = {};
  std::snprintf(call->entry, sizeof call->entry, "%s", entry);
  call->speller_id = speller_id;
  return call;
}

// Keeps a null path apart from an empty one: `path_given` is false for the first, true with an
// empty `path` for the second. Longer paths are cut to the field's size.
void LogPath(FakeCall* call, const char* path) {
  if (call == nullptr) return;
  call->path_given = path != nullptr;
  if (path != nullptr) std::snprintf(call->path, sizeof call->path, "%s", path);
}

// Returns false for a null or empty path and for a file that does not open; an empty file is a
// valid empty list. If a word is repeated, its last line wins.
bool ReadWordList(const char* path, WordList* list) {
  if (path == nullptr || path[0] == '\0') return false;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::string line;
  int c;
  // The body runs once more on EOF, so a last line without a newline is stored as well. Bytes are
  // gathered until then, without any CR, and blank lines add nothing.
  do {
    c = std::fgetc(file);
    if (c != EOF && c != '\n') {
      if (c != '\r') line.push_back(static_cast<char>(c));
      continue;
    }
    if (!line.empty()) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) {
        (*list)[line] = line;
      } else {
        (*list)[line.substr(0, tab)] = line.substr(tab + 1);
      }
    }
    line.clear();
  } while (c != EOF);
  std::fclose(file);
  return true;
}

// References start at 1, so 0 and numbers past the end find no list. Reference 1 is the element at
// index 0.
const WordList* FindList(const std::vector<WordList>& lists, uint32_t reference) {
  if (reference == 0 || reference > lists.size()) return nullptr;
  return &lists[reference - 1];
}

}  // namespace

#if !defined(FAKE_PROOFING_MINIMAL)
FAKE_EXPORT uint16_t SpellVer(uint16_t* speller_version, uint16_t* engine_version,
                              uint32_t* speller_type) {
  // The call carries no speller id, so 0 is logged. The three outputs get different numbers, which
  // lets a test tell them apart.
  Log("SpellVer", 0);
  *speller_version = 7;
  *engine_version = 8;
  *speller_type = 9;
  return 0;
}
#endif

FAKE_EXPORT uint16_t SpellInit(uint32_t* speller_id, const uint8_t* start_record) {
  FakeCall* call = Log("SpellInit", 0);
  bool zero = start_record != nullptr;
  // `zero` is also the loop's condition, so the scan ends at the first byte that is not 0. A null
  // record skips the loop and is logged as false.
  for (int i = 0; zero && i < kStartRecordSize; ++i) zero = start_record[i] == 0;
  if (call != nullptr) call->start_record_zero = zero;
  // The call is already logged here, and a forced failure leaves `*speller_id` untouched.
  if (control.init_result != 0) return control.init_result;
  *speller_id = 0x5E11;
  return 0;
}

#if !defined(FAKE_PROOFING_MINIMAL)
FAKE_EXPORT uint16_t SpellOptions(uint32_t speller_id, uint32_t options) {
  FakeCall* call = Log("SpellOptions", speller_id);
  if (call != nullptr) call->number = options;
  return 0;
}
#endif

FAKE_EXPORT uint16_t SpellOpenMdr(uint32_t speller_id, const char* path, const char* exclusion_path,
                                  int32_t create_exclusion, int32_t cache, uint16_t language_id,
                                  MainDictionaryRecord* dictionary) {
  // Logged before anything can fail, so that a test sees the arguments of refused calls too. The
  // pointers are kept for comparison only; what they point to is not copied.
  FakeCall* call = Log("SpellOpenMdr", speller_id);
  LogPath(call, path);
  if (call != nullptr) {
    call->exclusion_path = exclusion_path;
    call->create = create_exclusion;
    call->cache = cache;
    call->language_or_property = language_id;
    call->dictionary_out = dictionary;
  }
  // A forced result comes before the file is read and adds no list. A file that cannot be read
  // gives 1, also without using up a reference.
  if (control.open_main_result != 0) return control.open_main_result;
  WordList list;
  if (!ReadWordList(path, &list)) return 1;
  main_lists.push_back(list);
  // The size after the push is the new list's index plus one, the form FindList expects.
  dictionary->Reference = static_cast<uint32_t>(main_lists.size());
  dictionary->LibraryPart[0] = dictionary->LibraryPart[1] = 0xABCD;
  return 0;
}

#if !defined(FAKE_PROOFING_MINIMAL)
FAKE_EXPORT uint16_t SpellOpenUdr(uint32_t speller_id, const char* path, int32_t create,
                                  uint16_t property, uint32_t* dictionary, int32_t* read_only) {
  FakeCall* call = Log("SpellOpenUdr", speller_id);
  LogPath(call, path);
  if (call != nullptr) {
    call->create = create;
    call->language_or_property = property;
    call->dictionary_out = dictionary;
    call->read_only_out = read_only;
  }
  if (control.open_user_result != 0) return control.open_user_result;
  WordList list;
  // `create` is only logged: a file that cannot be read gives 1 whatever its value. A list that
  // opens gets 101, 102 and so on, which keeps user references apart from the main ones, counted
  // from 1.
  if (!ReadWordList(path, &list)) return 1;
  user_lists.push_back(list);
  *dictionary = 100 + static_cast<uint32_t>(user_lists.size());
  *read_only = 0;
  return 0;
}

FAKE_EXPORT uint16_t SpellCloseUdr(uint32_t speller_id, uint32_t dictionary, int32_t force) {
  // Only logs the call; the user list stays in memory and can still be searched.
  FakeCall* call = Log("SpellCloseUdr", speller_id);
  if (call != nullptr) {
    call->number = dictionary;
    call->force = force;
  }
  return 0;
}

FAKE_EXPORT uint16_t SpellAddUdr(uint32_t speller_id, uint32_t dictionary, const char* word) {
  FakeCall* call = Log("SpellAddUdr", speller_id);
  if (call != nullptr) {
    call->number = dictionary;
    std::snprintf(call->word, sizeof call->word, "%s", word);
  }
  if (control.add_user_result != 0) return control.add_user_result;
  // With two user lists, 101 and 102 pass and go to indexes 0 and 1, while 100 and 103 give 1. The
  // added word becomes its own first suggestion.
  if (dictionary <= 100 || dictionary - 100 > user_lists.size()) return 1;
  user_lists[dictionary - 101][word] = word;
  return 0;
}

FAKE_EXPORT uint16_t SpellCloseMdr(uint32_t speller_id, MainDictionaryRecord* dictionary) {
  FakeCall* call = Log("SpellCloseMdr", speller_id);
  if (call != nullptr) {
    call->dictionary_out = dictionary;
    call->number = dictionary->Reference;
  }
  return 0;
}

FAKE_EXPORT uint16_t SpellTerminate(uint32_t speller_id, int32_t force) {
  FakeCall* call = Log("SpellTerminate", speller_id);
  if (call != nullptr) call->force = force;
  return 0;
}
#endif

FAKE_EXPORT uint16_t SpellCheck(uint32_t speller_id, uint16_t command, CheckRequest* request,
                                CheckResult* result) {
  FakeCall* call = Log("SpellCheck", speller_id);
  if (call != nullptr) {
    call->command = command;
    // Both records are copied before the answer is written, so the log holds what the caller
    // passed in. The copy of the request still points at the caller's word, hence the separate
    // copy of its text.
    call->request = *request;
    call->result = *result;
    if (request->Word != nullptr) {
      // The word is bounded by its length, not by a final NUL, so the precision limits how much is
      // read.
      std::snprintf(call->word, sizeof call->word, "%.*s", static_cast<int>(request->Length),
                    request->Word);
    }
  }
  const std::string word(request->Word, request->Length);
  const std::string* first = nullptr;
  // Main dictionaries are searched before user ones, each in the order of the request, and the
  // first list with the word supplies the suggestion.
  for (uint16_t i = 0; i < request->MainDictionaryCount && first == nullptr; ++i) {
    const WordList* list = FindList(main_lists, request->MainDictionaries[i]);
    if (list != nullptr && list->count(word) > 0) first = &list->at(word);
  }
  for (uint16_t i = 0; i < request->UserDictionaryCount && first == nullptr; ++i) {
    // Takes off the 100 that SpellOpenUdr added: 101 becomes 1, the first user list.
    const WordList* list = FindList(user_lists, request->UserDictionaries[i] - 100);
    if (list != nullptr && list->count(word) > 0) first = &list->at(word);
  }
  result->Status = first != nullptr ? 0 : 1;
  result->SuggestionCount = 0;
  if (command != kSuggestCommand) return 0;
  // The prepared area is given whatever the word is, though the status above still comes from the
  // lists. The copy stops at the smaller of the two areas.
  if (control.answer_with_area) {
    std::memcpy(result->SuggestionArea, control.suggestion_area,
                std::min<std::size_t>(sizeof control.suggestion_area, result->SuggestionAreaSize));
    result->SuggestionCount = control.suggestion_count;
    return control.suggest_result;
  }
  // The suggestion is copied with its final NUL, so a word of six bytes needs seven. One that does
  // not fit is left out and the count stays 0.
  if (first != nullptr && first->size() + 1 <= result->SuggestionAreaSize) {
    std::memcpy(result->SuggestionArea, first->c_str(), first->size() + 1);
    result->SuggestionCount = 1;
  }
  // A test can set this result without a prepared area as well; the suggestion is still written.
  return control.suggest_result;
}

#endif

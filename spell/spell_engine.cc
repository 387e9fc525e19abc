/*
 * Loads a speller library, opens a main and a user dictionary in it, and answers questions about
 * single words through its C entries. Both constructors lead to Start, one after filling paths and
 * entries from the settings store and the library, the other with entries it is given. Start
 * records its progress in status_, which the destructor reads to undo just the steps that
 * succeeded. Every check shares one request_ and one result_, so a new call overwrites the answer
 * of the last. The free functions at the end read settings as text.
 */
#include "spell/spell_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/user_files.h"

namespace {

constexpr char kProofingToolsKey[] = "Software\\Microsoft\\Shared Tools\\Proofing Tools";
constexpr char kUserDictionaryValue[] = "Custom Dictionaries\\1";
constexpr char kOwnUserDictionary[] = "custom.dic";
constexpr uint16_t kNotAdded = 1;
constexpr int kPathBufferSize = 1024;

// Entry is deduced from the field passed in, so the cast takes the signature declared for that
// field and the two cannot drift apart.
template <typename Entry>
void LookUp(LibraryHandle library, const char* name, Entry* entry) {
  *entry = reinterpret_cast<Entry>(FindLibraryEntry(library, name));
}

}  // namespace

SpellEngine::SpellEngine(int32_t language_id, const char* user_dictionary_path,
                         const char* engine_path, const char* dictionary_path) {
  // When this is skipped, the members keep their defaults: the status stays kNoLibrary and
  // SettingsFound stays true.
  if (language_id > 0) {
    Initialize(language_id, user_dictionary_path, engine_path, dictionary_path);
  }
}

SpellEngine::SpellEngine(const SpellerEntries& entries, int32_t language_id,
                         const char* user_dictionary_path, const char* dictionary_path) {
  if (language_id <= 0) return;
  language_id_ = language_id;
  dictionary_path_ = dictionary_path != nullptr ? dictionary_path : "";
  user_dictionary_path_ = user_dictionary_path != nullptr ? user_dictionary_path : "";
  // The entries are copied and library_ stays null, so the destructor has no library to release
  // here. Whatever the entries point to must outlive the engine.
  entries_ = entries;
  Start();
}

void SpellEngine::Initialize(int32_t language_id, const char* user_dictionary_path,
                             const char* engine_path, const char* dictionary_path) {
  // The 64 spare bytes hold the level names and the number: "\Spelling\" takes 10, a positive id
  // at most 10 digits, "\Normal" 7, so 27 in all.
  char language_key[sizeof kProofingToolsKey + 64];
  std::snprintf(language_key, sizeof language_key, "%s\\Spelling\\%d\\Normal",
                kProofingToolsKey, static_cast<int>(language_id));
  language_id_ = language_id;

  // ReadRegistryString leaves its buffer alone on failure, so these must start empty: a missing
  // value then becomes an empty path.
  char engine[kPathBufferSize] = "";
  char dictionary[kPathBufferSize] = "";
  char user_dictionary[kPathBufferSize] = "";
  if (engine_path != nullptr) {
    std::snprintf(engine, sizeof engine, "%s", engine_path);
  } else {
    // Opened only to learn whether the key exists. With an engine path given, this is skipped and
    // settings_found_ stays true.
    RegistryKey* settings = OpenRegistryKey(RegistryRoot::kLocalMachine, kProofingToolsKey);
    settings_found_ = settings != nullptr;
    if (settings != nullptr) CloseRegistryKey(settings);
    ReadRegistryString(RegistryRoot::kLocalMachine, language_key, "Engine", engine,
                       kPathBufferSize);
  }
  if (dictionary_path != nullptr) {
    std::snprintf(dictionary, sizeof dictionary, "%s", dictionary_path);
  } else {
    ReadRegistryString(RegistryRoot::kLocalMachine, language_key, "Dictionary", dictionary,
                       kPathBufferSize);
  }
  if (user_dictionary_path != nullptr) {
    std::snprintf(user_dictionary, sizeof user_dictionary, "%s", user_dictionary_path);
  } else {
    // sizeof already counts the NUL, so one more byte is enough for the added backslash.
    char base_key[sizeof kProofingToolsKey + 1];
    std::snprintf(base_key, sizeof base_key, "%s\\", kProofingToolsKey);
    ReadRegistryString(RegistryRoot::kLocalMachine, base_key, kUserDictionaryValue,
                       user_dictionary, kPathBufferSize);
  }
  engine_path_ = engine;
  dictionary_path_ = dictionary;
  user_dictionary_path_ = user_dictionary;
  // The user's answers are kept somewhere even when the store names no
  // place: in the user's own list, made when the first word goes in.
  if (user_dictionary_path == nullptr && user_dictionary_path_.empty()) {
    user_dictionary_path_ = UserSettingsFile(kOwnUserDictionary);
  }

  library_ = LoadDynamicLibrary(engine_path_.c_str());
  // The paths are stored by now, so the accessors can still tell what was tried while the status
  // stays kNoLibrary.
  if (library_ == nullptr) return;
  LookUpEntries();
  Start();
}

void SpellEngine::LookUpEntries() {
  LookUp(library_, "SpellVer", &entries_.SpellVer);
  LookUp(library_, "SpellInit", &entries_.SpellInit);
  LookUp(library_, "SpellOptions", &entries_.SpellOptions);
  LookUp(library_, "SpellCheck", &entries_.SpellCheck);
  LookUp(library_, "SpellTerminate", &entries_.SpellTerminate);
  LookUp(library_, "SpellOpenMdr", &entries_.SpellOpenMdr);
  LookUp(library_, "SpellCloseMdr", &entries_.SpellCloseMdr);
  LookUp(library_, "SpellCloseUdr", &entries_.SpellCloseUdr);
  LookUp(library_, "SpellOpenUdr", &entries_.SpellOpenUdr);
  LookUp(library_, "SpellAddUdr", &entries_.SpellAddUdr);
  LookUp(library_, "SpellAddChangeUdr", &entries_.SpellAddChangeUdr);
  LookUp(library_, "SpellDelUdr", &entries_.SpellDelUdr);
  LookUp(library_, "SpellClearUdr", &entries_.SpellClearUdr);
  LookUp(library_, "SpellGetSizeUdr", &entries_.SpellGetSizeUdr);
  LookUp(library_, "SpellGetListUdr", &entries_.SpellGetListUdr);
  LookUp(library_, "SpellVerifyMdr", &entries_.SpellVerifyMdr);
}

// Needs the entries, paths and language id in place. A missing SpellInit or SpellOpenMdr counts as
// a failure of that step and ends the start, while SpellVer and SpellOptions may be absent and
// their results are ignored.
void SpellEngine::Start() {
  const SpellerEntries& e = entries_;
  if (e.SpellVer != nullptr) e.SpellVer(&versions_.speller, &versions_.engine, &versions_.type);
  const uint8_t start_record[kStartRecordSize] = {};
  if (e.SpellInit == nullptr || e.SpellInit(&speller_id_, start_record) != 0) {
    status_ = SpellEngineStatus::kNotStarted;
    return;
  }
  if (e.SpellOptions != nullptr) e.SpellOptions(speller_id_, kSpellerOptions);
  if (e.SpellOpenMdr == nullptr ||
      e.SpellOpenMdr(speller_id_, dictionary_path_.c_str(), nullptr, 0, 1,
                     static_cast<uint16_t>(language_id_), &main_dictionary_) != 0) {
    status_ = SpellEngineStatus::kNoMainDictionary;
    return;
  }
  // Set before the call below, which lowers it to kNoUserDictionary on failure; the other order
  // would hide that failure.
  status_ = SpellEngineStatus::kAllOpen;
  OpenUserDictionary(user_dictionary_path_.c_str());

  request_.MainDictionaryCount = 1;
  request_.State = 0;
  // The records point into this very object, here and in the areas below, so a copied or moved
  // engine would hand the library another object's memory.
  request_.MainDictionaries = &main_dictionary_.Reference;
  request_.UserDictionaries = request_.UserDictionaryCount > 0 ? &user_dictionary_ : nullptr;
  request_.Word = nullptr;
  request_.Length = 0;
  result_.SuggestionArea = suggestion_text_;
  result_.SuggestionAreaSize = kSuggestionAreaSize;
  result_.RatingsArea = ratings_;
  result_.RatingsAreaSize = kRatingsAreaSize;
  // Reached with or without a user dictionary, since checking needs only the main one.
  ready_ = true;
}

uint16_t SpellEngine::OpenUserDictionary(const char* path) {
  // Starts as a failure, so a library without SpellOpenUdr is handled like one that refused the
  // file.
  uint16_t result = 1;
  if (entries_.SpellOpenUdr != nullptr) {
    result = entries_.SpellOpenUdr(speller_id_, path, 1, kUserDictionaryProperty,
                                   &user_dictionary_, &user_dictionary_read_only_);
  }
  if (result != 0) {
    status_ = SpellEngineStatus::kNoUserDictionary;
    request_.UserDictionaryCount = 0;
  } else {
    request_.UserDictionaryCount = 1;
    user_dictionary_open_ = true;
  }
  request_.UserDictionaries = request_.UserDictionaryCount > 0 ? &user_dictionary_ : nullptr;
  return result;
}

bool SpellEngine::SetRequestWord(const char* word) {
  const std::size_t length = std::strlen(word);
  // The record counts in 16 bits; a longer text is no word, and checking a
  // cut-off piece of it would answer for another word.
  if (length > UINT16_MAX) return false;
  request_.State = 0;
  // Only the pointer is kept, so the word must live until SpellCheck returns. A text of 65535
  // bytes still fits, one of 65536 does not.
  request_.Word = word;
  request_.Length = static_cast<uint16_t>(length);
  return true;
}

// The verdict is the Status field, not the return value of the entry. A text too long for the
// request gives 1, so it counts as not correct.
uint16_t SpellEngine::CheckWord(const char* word) {
  if (!ready_ || entries_.SpellCheck == nullptr) return 0;
  if (!SetRequestWord(word)) return 1;
  entries_.SpellCheck(speller_id_, kCheckCommand, &request_, &result_);
  return result_.Status;
}

uint16_t SpellEngine::GetSuggestions(const char* word) {
  if (!ready_ || entries_.SpellCheck == nullptr) return 0;
  // Cleared before the length test, so a refused word does not leave the previous word's
  // suggestions on show.
  suggestion_count_ = 0;
  if (!SetRequestWord(word)) return 1;
  const uint16_t result = entries_.SpellCheck(speller_id_, kSuggestCommand, &request_, &result_);
  SplitSuggestions();
  return result;
}

uint16_t SpellEngine::AddWord(const char* word) {
  uint16_t result = kNotAdded;
  if (ready_ && user_dictionary_open_ && !user_words_refused_ &&
      entries_.SpellAddUdr != nullptr) {
    result = entries_.SpellAddUdr(speller_id_, user_dictionary_, word);
  }
  // The flag is set by any nonzero result, even when no call was made, and nothing resets it. If
  // the library answers 5, this call returns 5 and later ones return 1 without asking it.
  if (result != 0) user_words_refused_ = true;
  return result;
}

// Turns the packed texts into pointers without copying them. With a count of 2 and "cat", NUL,
// "cart", NUL, the entries start at offsets 0 and 4. The library's count is capped by
// kMaxSuggestions and by the end of the area.
void SpellEngine::SplitSuggestions() {
  const int count = result_.SuggestionCount;
  int position = 0;
  int entry = 0;
  while (entry < count && entry < kMaxSuggestions) {
    // After a text whose NUL is the last byte, this points just past the area. The break below
    // then leaves the entry uncounted, so it is not offered.
    suggestions_[entry] = suggestion_text_ + position;
    while (position < kSuggestionAreaSize && suggestion_text_[position] != '\0') ++position;
    // A text that runs to the end of the area has no end: it is not counted.
    if (position >= kSuggestionAreaSize) break;
    ++position;
    ++entry;
  }
  suggestion_count_ = entry;
}

// Closes in the reverse order of opening: user dictionary, main dictionary, speller. The library
// goes last because the entries are code inside it.
SpellEngine::~SpellEngine() {
  if (user_dictionary_open_ && entries_.SpellCloseUdr != nullptr) {
    entries_.SpellCloseUdr(speller_id_, user_dictionary_, 1);
  }
  const bool main_dictionary_open = status_ == SpellEngineStatus::kNoUserDictionary ||
                                    status_ == SpellEngineStatus::kAllOpen;
  if (main_dictionary_open && entries_.SpellCloseMdr != nullptr) {
    entries_.SpellCloseMdr(speller_id_, &main_dictionary_);
  }
  const bool started = main_dictionary_open || status_ == SpellEngineStatus::kNoMainDictionary;
  if (started && entries_.SpellTerminate != nullptr) entries_.SpellTerminate(speller_id_, 1);
  if (library_ != nullptr) ReleaseDynamicLibrary(library_);
}

char* ReadRegistryString(RegistryRoot root, const char* key_path, const char* value_name,
                         char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return nullptr;
  char* joined = JoinPath(key_path, value_name);
  if (joined == nullptr) return nullptr;
  // The split comes after joining, so levels in value_name move to the key: "Custom
  // Dictionaries\1" reads value "1" of the key "Custom Dictionaries" under key_path. Both halves
  // lie inside joined, which must stay allocated until the value is read.
  char* last_backslash = std::strrchr(joined, '\\');
  const char* name = joined;
  const char* key_name = "";
  if (last_backslash != nullptr) {
    *last_backslash = '\0';
    key_name = joined;
    name = last_backslash + 1;
  }
  RegistryKey* key = OpenRegistryKey(root, key_name);
  if (key == nullptr) {
    std::free(joined);
    return nullptr;
  }
  // One byte more than the value may fill, so the text always ends.
  uint8_t* scratch = static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
  // Passed in as the room available and used afterwards as the number of bytes read.
  uint32_t got = static_cast<uint32_t>(size);
  RegistryValueKind kind = RegistryValueKind::kOther;
  char* answer = nullptr;
  if (scratch != nullptr && ReadRegistryValue(key, name, scratch, &got, &kind)) {
    if (kind == RegistryValueKind::kNumber && got >= 4) {
      // The bytes are joined lowest first, whatever the machine's own order: 0x19, 0x04, 0, 0 give
      // 0x0419, written out as "1049".
      const int32_t number = static_cast<int32_t>(
          static_cast<uint32_t>(scratch[0]) | static_cast<uint32_t>(scratch[1]) << 8 |
          static_cast<uint32_t>(scratch[2]) << 16 | static_cast<uint32_t>(scratch[3]) << 24);
      std::snprintf(buffer, static_cast<std::size_t>(size), "%d", static_cast<int>(number));
    } else {
      // Texts stop at their NUL; a full buffer without one is cut to fit.
      std::size_t length = 0;
      // Stops one byte short of size to leave room for the NUL: with size 4 and the bytes "abcd",
      // the buffer gets "abc".
      while (length < got && length + 1 < static_cast<std::size_t>(size) && scratch[length] != 0) {
        ++length;
      }
      std::memcpy(buffer, scratch, length);
      buffer[length] = '\0';
    }
    answer = buffer;
  }
  CloseRegistryKey(key);
  std::free(scratch);
  std::free(joined);
  return answer;
}

// One leading backslash of second is dropped and one is added unless first ends in it, so "a" with
// "\b" and "a\" with "b" both give "a\b". A null first still gets the separator, so "b" alone
// becomes "\b"; a null second leaves first as it is.
char* JoinPath(const char* first, const char* second) {
  if (first == nullptr && second == nullptr) return nullptr;
  if (second != nullptr && second[0] == '\\') ++second;
  const std::size_t first_length = first != nullptr ? std::strlen(first) : 0;
  const std::size_t second_length = second != nullptr ? std::strlen(second) : 0;
  const bool first_ends_in_backslash = first_length > 0 && first[first_length - 1] == '\\';
  const char* separator = second != nullptr && !first_ends_in_backslash ? "\\" : "";
  // The 2 covers the separator and the NUL.
  const std::size_t size = first_length + second_length + 2;
  char* joined = static_cast<char*>(std::malloc(size));
  if (joined == nullptr) return nullptr;
  std::snprintf(joined, size, "%s%s%s", first != nullptr ? first : "", separator,
                second != nullptr ? second : "");
  return joined;
}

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

template <typename Entry>
void LookUp(LibraryHandle library, const char* name, Entry* entry) {
  *entry = reinterpret_cast<Entry>(FindLibraryEntry(library, name));
}

}  // namespace

SpellEngine::SpellEngine(int32_t language_id, const char* user_dictionary_path,
                         const char* engine_path, const char* dictionary_path) {
  if (language_id > 0) {
    Initialize(language_id, user_dictionary_path, engine_path, dictionary_path);
  }
}

void SpellEngine::Initialize(int32_t language_id, const char* user_dictionary_path,
                             const char* engine_path, const char* dictionary_path) {
  char language_key[sizeof kProofingToolsKey + 64];
  std::snprintf(language_key, sizeof language_key, "%s\\Spelling\\%d\\Normal",
                kProofingToolsKey, static_cast<int>(language_id));
  UserDictionaryOpen = 0;
  SuggestionCount = 0;
  LanguageId = language_id;

  char engine[kPathBufferSize] = "";
  char dictionary[kPathBufferSize] = "";
  char user_dictionary[kPathBufferSize] = "";
  if (engine_path != nullptr) {
    std::snprintf(engine, sizeof engine, "%s", engine_path);
  } else {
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
    char base_key[sizeof kProofingToolsKey + 1];
    std::snprintf(base_key, sizeof base_key, "%s\\", kProofingToolsKey);
    ReadRegistryString(RegistryRoot::kLocalMachine, base_key, kUserDictionaryValue,
                       user_dictionary, kPathBufferSize);
  }
  EnginePath = engine;
  DictionaryPath = dictionary;
  UserDictionaryPath = user_dictionary;
  // The user's answers are kept somewhere even when the store names no
  // place: in the user's own list, made when the first word goes in.
  if (user_dictionary_path == nullptr && UserDictionaryPath.empty()) {
    UserDictionaryPath = UserSettingsFile(kOwnUserDictionary);
  }

  Ready = 0;
  Status = SpellEngineStatus::kNoLibrary;
  Library = LoadDynamicLibrary(EnginePath.c_str());
  if (Library == nullptr) return;

  LookUp(Library, "SpellVer", &SpellVer);
  LookUp(Library, "SpellInit", &SpellInit);
  LookUp(Library, "SpellOptions", &SpellOptions);
  LookUp(Library, "SpellCheck", &SpellCheck);
  LookUp(Library, "SpellTerminate", &SpellTerminate);
  LookUp(Library, "SpellOpenMdr", &SpellOpenMdr);
  LookUp(Library, "SpellCloseMdr", &SpellCloseMdr);
  LookUp(Library, "SpellCloseUdr", &SpellCloseUdr);
  LookUp(Library, "SpellOpenUdr", &SpellOpenUdr);
  LookUp(Library, "SpellAddUdr", &SpellAddUdr);
  LookUp(Library, "SpellAddChangeUdr", &SpellAddChangeUdr);
  LookUp(Library, "SpellDelUdr", &SpellDelUdr);
  LookUp(Library, "SpellClearUdr", &SpellClearUdr);
  LookUp(Library, "SpellGetSizeUdr", &SpellGetSizeUdr);
  LookUp(Library, "SpellGetListUdr", &SpellGetListUdr);
  LookUp(Library, "SpellVerifyMdr", &SpellVerifyMdr);

  if (SpellVer != nullptr) SpellVer(&SpellerVersion, &EngineVersion, &SpellerType);
  const uint8_t start_record[kStartRecordSize] = {};
  if (SpellInit == nullptr || SpellInit(&SpellerId, start_record) != 0) {
    Status = SpellEngineStatus::kNotStarted;
    return;
  }
  if (SpellOptions != nullptr) SpellOptions(SpellerId, kSpellerOptions);
  if (SpellOpenMdr == nullptr ||
      SpellOpenMdr(SpellerId, DictionaryPath.c_str(), nullptr, 0, 1,
                   static_cast<uint16_t>(LanguageId), &MainDictionary) != 0) {
    Status = SpellEngineStatus::kNoMainDictionary;
    return;
  }
  Status = SpellEngineStatus::kAllOpen;
  OpenUserDictionary(UserDictionaryPath.c_str());

  Request.MainDictionaryCount = 1;
  Request.State = 0;
  Request.MainDictionaries = &MainDictionary.Reference;
  Request.UserDictionaries = Request.UserDictionaryCount > 0 ? &UserDictionary : nullptr;
  Request.Word = nullptr;
  Request.Length = 0;
  Result.SuggestionArea = SuggestionText;
  Result.SuggestionAreaSize = kSuggestionAreaSize;
  Result.RatingsArea = Ratings;
  Result.RatingsAreaSize = kRatingsAreaSize;
  Ready = 1;
}

uint16_t SpellEngine::OpenUserDictionary(const char* path) {
  uint16_t result = 1;
  if (SpellOpenUdr != nullptr) {
    result = SpellOpenUdr(SpellerId, path, 1, kUserDictionaryProperty, &UserDictionary,
                          &UserDictionaryReadOnly);
  }
  if (result != 0) {
    Status = SpellEngineStatus::kNoUserDictionary;
    Request.UserDictionaryCount = 0;
  } else {
    Request.UserDictionaryCount = 1;
    UserDictionaryOpen = 1;
  }
  Request.UserDictionaries = Request.UserDictionaryCount > 0 ? &UserDictionary : nullptr;
  return result;
}

bool SpellEngine::SetRequestWord(const char* word) {
  const std::size_t length = std::strlen(word);
  // The record counts in 16 bits; a longer text is no word, and checking a
  // cut-off piece of it would answer for another word.
  if (length > UINT16_MAX) return false;
  Request.State = 0;
  Request.Word = word;
  Request.Length = static_cast<uint16_t>(length);
  return true;
}

uint16_t SpellEngine::CheckWord(const char* word) {
  if (!Ready || SpellCheck == nullptr) return 0;
  if (!SetRequestWord(word)) return 1;
  SpellCheck(SpellerId, kCheckCommand, &Request, &Result);
  return Result.Status;
}

uint16_t SpellEngine::GetSuggestions(const char* word) {
  if (!Ready || SpellCheck == nullptr) return 0;
  SuggestionCount = 0;
  if (!SetRequestWord(word)) return 1;
  const uint16_t result = SpellCheck(SpellerId, kSuggestCommand, &Request, &Result);
  SplitSuggestions();
  return result;
}

uint16_t SpellEngine::AddWord(const char* word) {
  uint16_t result = kNotAdded;
  if (Ready && UserDictionaryOpen && !UserWordsRefused && SpellAddUdr != nullptr) {
    result = SpellAddUdr(SpellerId, UserDictionary, word);
  }
  if (result != 0) UserWordsRefused = 1;
  return result;
}

void SpellEngine::SplitSuggestions() {
  const int count = Result.SuggestionCount;
  int position = 0;
  int entry = 0;
  while (entry < count && entry < kMaxSuggestions) {
    Suggestions[entry] = SuggestionText + position;
    while (position < kSuggestionAreaSize && SuggestionText[position] != '\0') ++position;
    // A text that runs to the end of the area has no end: it is not counted.
    if (position >= kSuggestionAreaSize) break;
    ++position;
    ++entry;
  }
  SuggestionCount = entry;
}

SpellEngine::~SpellEngine() {
  if (UserDictionaryOpen && SpellCloseUdr != nullptr) {
    SpellCloseUdr(SpellerId, UserDictionary, 1);
  }
  const bool main_dictionary_open = Status == SpellEngineStatus::kNoUserDictionary ||
                                    Status == SpellEngineStatus::kAllOpen;
  if (main_dictionary_open && SpellCloseMdr != nullptr) {
    SpellCloseMdr(SpellerId, &MainDictionary);
  }
  const bool started = main_dictionary_open || Status == SpellEngineStatus::kNoMainDictionary;
  if (started && SpellTerminate != nullptr) SpellTerminate(SpellerId, 1);
  if (Library != nullptr) ReleaseDynamicLibrary(Library);
  Library = nullptr;
  Ready = 0;
}

char* ReadRegistryString(RegistryRoot root, const char* key_path, const char* value_name,
                         char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return nullptr;
  char* joined = JoinPath(key_path, value_name);
  if (joined == nullptr) return nullptr;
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
  uint32_t got = static_cast<uint32_t>(size);
  RegistryValueKind kind = RegistryValueKind::kOther;
  char* answer = nullptr;
  if (scratch != nullptr && ReadRegistryValue(key, name, scratch, &got, &kind)) {
    if (kind == RegistryValueKind::kNumber && got >= 4) {
      const int32_t number = static_cast<int32_t>(
          static_cast<uint32_t>(scratch[0]) | static_cast<uint32_t>(scratch[1]) << 8 |
          static_cast<uint32_t>(scratch[2]) << 16 | static_cast<uint32_t>(scratch[3]) << 24);
      std::snprintf(buffer, static_cast<std::size_t>(size), "%d", static_cast<int>(number));
    } else {
      // Texts stop at their NUL; a full buffer without one is cut to fit.
      std::size_t length = 0;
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

char* JoinPath(const char* first, const char* second) {
  if (first == nullptr && second == nullptr) return nullptr;
  if (second != nullptr && second[0] == '\\') ++second;
  const std::size_t first_length = first != nullptr ? std::strlen(first) : 0;
  const std::size_t second_length = second != nullptr ? std::strlen(second) : 0;
  const bool first_ends_in_backslash = first_length > 0 && first[first_length - 1] == '\\';
  const char* separator = second != nullptr && !first_ends_in_backslash ? "\\" : "";
  const std::size_t size = first_length + second_length + 2;
  char* joined = static_cast<char*>(std::malloc(size));
  if (joined == nullptr) return nullptr;
  std::snprintf(joined, size, "%s%s%s", first != nullptr ? first : "", separator,
                second != nullptr ? second : "");
  return joined;
}

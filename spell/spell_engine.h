// The spell checker for one language, over the speller library found
// through the settings store. Words and suggestions are cp1251 texts.
#ifndef VERNA_SPELL_SPELL_ENGINE_H_
#define VERNA_SPELL_SPELL_ENGINE_H_

#include <cstdint>
#include <string>

#include "platform/library.h"
#include "platform/registry.h"
#include "spell/speller_interface.h"

inline constexpr int kSuggestionAreaSize = 1024;
inline constexpr int kMaxSuggestions = 100;
inline constexpr int kRatingsAreaSize = 1024;

// How far an engine's start got, each step needing the one before.
enum class SpellEngineStatus : int32_t {
  kNoLibrary = 0,          // the speller library was not loaded
  kNotStarted = 1,         // the speller did not start
  kNoMainDictionary = 2,   // the main dictionary did not open
  kNoUserDictionary = 3,   // the user dictionary did not open; ready all the same
  kAllOpen = 4,
};

class SpellEngine {
 public:
  // Paths that are null are looked up in the settings store; a store that
  // names no user dictionary leaves the user's own (UserSettingsFile). A
  // language id of 0 or below leaves the engine not ready.
  SpellEngine(int32_t language_id, const char* user_dictionary_path, const char* engine_path,
              const char* dictionary_path);
  ~SpellEngine();
  SpellEngine(const SpellEngine&) = delete;
  SpellEngine& operator=(const SpellEngine&) = delete;

  // 0 when the cp1251 word is correct, or when the engine is not ready.
  uint16_t CheckWord(const char* word);

  // The speller's own result (0: the call succeeded); SuggestionCount and
  // Suggestions then hold its suggestions, valid until the next call.
  uint16_t GetSuggestions(const char* word);

  // Adds the cp1251 word to the open user dictionary, where the speller
  // knows it at once, and in every later run. 0 when it was added; else the
  // library's result, or 1 when there is nothing to add to (no user
  // dictionary open, no SpellAddUdr entry, an engine not ready). After a
  // refusal UserWordsRefused is set and nothing more is added.
  uint16_t AddWord(const char* word);

  int32_t Ready = 0;
  SpellEngineStatus Status = SpellEngineStatus::kNoLibrary;
  int32_t UserDictionaryOpen = 0;
  int32_t UserWordsRefused = 0;
  std::string EnginePath;
  std::string DictionaryPath;
  std::string UserDictionaryPath;
  LibraryHandle Library = nullptr;
  uint32_t SpellerId = 0;
  uint16_t SpellerVersion = 0;
  uint16_t EngineVersion = 0;
  uint32_t SpellerType = 0;
  MainDictionaryRecord MainDictionary = {};
  uint32_t UserDictionary = 0;
  int32_t LanguageId = 0;
  int32_t UserDictionaryReadOnly = 0;
  int32_t SuggestionCount = 0;
  char SuggestionText[kSuggestionAreaSize] = {};
  const char* Suggestions[kMaxSuggestions] = {};
  uint8_t Ratings[kRatingsAreaSize] = {};
  CheckRequest Request = {};
  CheckResult Result = {};

  SpellVerEntry SpellVer = nullptr;
  SpellInitEntry SpellInit = nullptr;
  SpellOptionsEntry SpellOptions = nullptr;
  SpellCheckEntry SpellCheck = nullptr;
  SpellTerminateEntry SpellTerminate = nullptr;
  SpellOpenMdrEntry SpellOpenMdr = nullptr;
  SpellCloseMdrEntry SpellCloseMdr = nullptr;
  SpellCloseUdrEntry SpellCloseUdr = nullptr;
  SpellOpenUdrEntry SpellOpenUdr = nullptr;
  SpellAddUdrEntry SpellAddUdr = nullptr;
  SpellUnusedEntry SpellAddChangeUdr = nullptr;
  SpellUnusedEntry SpellDelUdr = nullptr;
  SpellUnusedEntry SpellClearUdr = nullptr;
  SpellUnusedEntry SpellGetSizeUdr = nullptr;
  SpellUnusedEntry SpellGetListUdr = nullptr;
  SpellUnusedEntry SpellVerifyMdr = nullptr;

 private:
  void Initialize(int32_t language_id, const char* user_dictionary_path,
                  const char* engine_path, const char* dictionary_path);
  uint16_t OpenUserDictionary(const char* path);
  // Points the request at the word; false for a word too long for it.
  bool SetRequestWord(const char* word);
  void SplitSuggestions();
};

// Reads one value of the settings store as text into `buffer` (a number as
// its decimal text); `value_name` may carry key levels before the name, as
// "Custom Dictionaries\1". Returns `buffer`, or null with `buffer` unchanged.
char* ReadRegistryString(RegistryRoot root, const char* key_path, const char* value_name,
                         char* buffer, int32_t size);

// The two pieces joined by one backslash; either may be null. A new text
// that the caller frees with std::free, or null.
char* JoinPath(const char* first, const char* second);

#endif  // VERNA_SPELL_SPELL_ENGINE_H_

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

// The entries of a speller library, looked up by name; null where the
// library has none.
struct SpellerEntries {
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
};

// What SpellVer tells of the library, kept as it came.
struct SpellerVersions {
  uint16_t speller = 0;
  uint16_t engine = 0;
  uint32_t type = 0;
};

class SpellEngine {
 public:
  // Paths that are null are looked up in the settings store; a store that
  // names no user dictionary leaves the user's own (UserSettingsFile). A
  // language id of 0 or below leaves the engine not ready.
  SpellEngine(int32_t language_id, const char* user_dictionary_path, const char* engine_path,
              const char* dictionary_path);
  // An engine over the entries of a stand-in that answers in process (the
  // fuzz targets'), started as one over a loaded library; null paths are
  // empty, and nothing is looked up in the settings store.
  SpellEngine(const SpellerEntries& entries, int32_t language_id,
              const char* user_dictionary_path, const char* dictionary_path);
  ~SpellEngine();
  SpellEngine(const SpellEngine&) = delete;
  SpellEngine& operator=(const SpellEngine&) = delete;

  // 0 when the cp1251 word is correct, or when the engine is not ready.
  uint16_t CheckWord(const char* word);

  // The speller's own result (0: the call succeeded); SuggestionCount and
  // Suggestion then give its suggestions, valid until the next call.
  uint16_t GetSuggestions(const char* word);
  int32_t SuggestionCount() const { return suggestion_count_; }
  // The cp1251 text of suggestion `index`, below SuggestionCount.
  const char* Suggestion(int32_t index) const { return suggestions_[index]; }

  // Adds the cp1251 word to the open user dictionary, where the speller
  // knows it at once, and in every later run. 0 when it was added; else the
  // library's result, or 1 when there is nothing to add to (no user
  // dictionary open, no SpellAddUdr entry, an engine not ready). After a
  // refusal UserWordsRefused is true and nothing more is added.
  uint16_t AddWord(const char* word);

  // Ready: the main dictionary is open and words are checked.
  bool Ready() const { return ready_; }
  SpellEngineStatus Status() const { return status_; }
  bool UserDictionaryOpen() const { return user_dictionary_open_; }
  bool UserWordsRefused() const { return user_words_refused_; }
  // False when the engine was to be found in the settings store, and the
  // store (or its key of the proofing tools) could not be read.
  bool SettingsFound() const { return settings_found_; }
  const std::string& EnginePath() const { return engine_path_; }
  const std::string& DictionaryPath() const { return dictionary_path_; }
  const std::string& UserDictionaryPath() const { return user_dictionary_path_; }
  const SpellerVersions& Versions() const { return versions_; }

 private:
  void Initialize(int32_t language_id, const char* user_dictionary_path,
                  const char* engine_path, const char* dictionary_path);
  // The library's entries by their names.
  void LookUpEntries();
  // The steps of the start that need the entries: the speller, its main
  // dictionary, the user dictionary, and the records of every check.
  void Start();
  uint16_t OpenUserDictionary(const char* path);
  // Points the request at the word; false for a word too long for it.
  bool SetRequestWord(const char* word);
  void SplitSuggestions();

  bool ready_ = false;
  SpellEngineStatus status_ = SpellEngineStatus::kNoLibrary;
  bool user_dictionary_open_ = false;
  bool user_words_refused_ = false;
  bool settings_found_ = true;
  std::string engine_path_;
  std::string dictionary_path_;
  std::string user_dictionary_path_;
  int32_t language_id_ = 0;
  LibraryHandle library_ = nullptr;
  SpellerEntries entries_;
  SpellerVersions versions_;
  uint32_t speller_id_ = 0;
  MainDictionaryRecord main_dictionary_ = {};
  uint32_t user_dictionary_ = 0;
  int32_t user_dictionary_read_only_ = 0;  // the library writes a 32-bit flag
  int32_t suggestion_count_ = 0;
  char suggestion_text_[kSuggestionAreaSize] = {};
  const char* suggestions_[kMaxSuggestions] = {};
  uint8_t ratings_[kRatingsAreaSize] = {};
  CheckRequest request_ = {};
  CheckResult result_ = {};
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

// What the spell engine and a speller library exchange: the records handed
// to every check, and the entries the engine looks up by name. The speller
// module and the tests' fake module build against the same header.
#ifndef VERNA_SPELL_SPELLER_INTERFACE_H_
#define VERNA_SPELL_SPELLER_INTERFACE_H_

#include <cstdint>

// SpellCheck's commands.
inline constexpr uint16_t kCheckCommand = 1;
inline constexpr uint16_t kSuggestCommand = 3;

inline constexpr uint32_t kSpellerOptions = 0x4401;
inline constexpr uint16_t kUserDictionaryProperty = 0xFFFE;
inline constexpr int kStartRecordSize = 11;

// Written by SpellOpenMdr; the first word is the dictionary's reference, the
// rest belongs to the library.
struct MainDictionaryRecord {
  uint32_t Reference;
  uint32_t LibraryPart[2];
};
static_assert(sizeof(MainDictionaryRecord) == 12, "the library writes 12 bytes");

// What to check, and with which dictionaries.
struct CheckRequest {
  uint16_t Length;               // bytes of the word, without its NUL
  uint16_t MainDictionaryCount;  // 1
  uint16_t UserDictionaryCount;  // 1 when a user dictionary is open
  uint16_t State;                // 0 before every call
  const char* Word;
  const uint32_t* MainDictionaries;  // the references, MainDictionaryCount of them
  const uint32_t* UserDictionaries;  // null when UserDictionaryCount is 0
};

// The library's answer. Status is 0 exactly when the word is correct; after
// the suggest command SuggestionCount NUL-terminated texts lie one after
// another in SuggestionArea.
struct CheckResult {
  uint16_t ErrorPosition;
  uint16_t ErrorLength;
  uint16_t Status;
  uint16_t SuggestionCount;
  uint16_t BytesUsed;
  uint16_t SuggestionAreaSize;
  char* SuggestionArea;
  uint8_t* RatingsArea;
  uint16_t RatingsAreaSize;
};

// Every entry answers 0 for success.
using SpellVerEntry = uint16_t (*)(uint16_t* speller_version, uint16_t* engine_version,
                                   uint32_t* speller_type);
using SpellInitEntry = uint16_t (*)(uint32_t* speller_id, const uint8_t* start_record);
using SpellOptionsEntry = uint16_t (*)(uint32_t speller_id, uint32_t options);
using SpellCheckEntry = uint16_t (*)(uint32_t speller_id, uint16_t command,
                                     CheckRequest* request, CheckResult* result);
using SpellTerminateEntry = uint16_t (*)(uint32_t speller_id, int32_t force);
using SpellOpenMdrEntry = uint16_t (*)(uint32_t speller_id, const char* path,
                                       const char* exclusion_path, int32_t create_exclusion,
                                       int32_t cache, uint16_t language_id,
                                       MainDictionaryRecord* dictionary);
using SpellCloseMdrEntry = uint16_t (*)(uint32_t speller_id, MainDictionaryRecord* dictionary);
using SpellOpenUdrEntry = uint16_t (*)(uint32_t speller_id, const char* path, int32_t create,
                                       uint16_t property, uint32_t* dictionary,
                                       int32_t* read_only);
using SpellCloseUdrEntry = uint16_t (*)(uint32_t speller_id, uint32_t dictionary,
                                        int32_t force);
// The NUL-terminated word goes into the user dictionary: correct from then on.
using SpellAddUdrEntry = uint16_t (*)(uint32_t speller_id, uint32_t dictionary, const char* word);
// Entries looked up but never called.
using SpellUnusedEntry = void (*)();

#endif  // VERNA_SPELL_SPELLER_INTERFACE_H_

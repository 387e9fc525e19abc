// The tests' stand-in for the speller module, built as a small shared
// library. Its main dictionary is a cp1251 word list: the file the
// dictionary path names, one word a line, each correct; "word<TAB>first"
// makes "first" its first suggestion instead of the word itself. Words not
// listed are misspelt and get no suggestions. A user dictionary is a list
// of the same form; SpellAddUdr adds to it in memory.
//
// A test that needs more reaches the library's control record through
// FindLibraryEntry(LoadDynamicLibrary(path), kFakeProofingControlName):
// failures to act out, a suggestion area to answer with, and a log of every
// call with the arguments and records as they arrived.
#ifndef VERNA_TESTS_FAKE_PROOFING_H_
#define VERNA_TESTS_FAKE_PROOFING_H_

#include <cstdint>

#include "spell/speller_interface.h"

inline constexpr char kFakeProofingControlName[] = "GetFakeProofingControl";
inline constexpr int kFakeMaxCalls = 64;
inline constexpr int kFakeTextSize = 256;

struct FakeCall {
  char entry[24];
  uint32_t speller_id;
  uint16_t command;          // SpellCheck
  CheckRequest request;      // SpellCheck: the request as it arrived
  char word[kFakeTextSize];  // SpellCheck: the request's word; SpellAddUdr: the word
  CheckResult result;        // SpellCheck: the result as it arrived
  char path[kFakeTextSize];  // SpellOpenMdr, SpellOpenUdr
  bool path_given;
  const char* exclusion_path;         // SpellOpenMdr
  int32_t create;                     // SpellOpenMdr: create exclusion; SpellOpenUdr: create
  int32_t cache;                      // SpellOpenMdr
  uint16_t language_or_property;      // SpellOpenMdr: language; SpellOpenUdr: property
  const void* dictionary_out;         // SpellOpenMdr, SpellOpenUdr, SpellCloseMdr
  const void* read_only_out;          // SpellOpenUdr
  uint32_t number;                    // SpellOptions: options; SpellCloseUdr,
                                      // SpellAddUdr: dictionary
  int32_t force;                      // SpellTerminate, SpellCloseUdr
  bool start_record_zero;             // SpellInit: the 11 bytes all 0
};

struct FakeProofingControl {
  // Results to give instead of success.
  uint16_t init_result;
  uint16_t open_main_result;
  uint16_t open_user_result;
  uint16_t add_user_result;  // SpellAddUdr; the word is added only on success
  // When set, the suggest command copies `suggestion_area` (all of it, up to
  // the area's size) and gives `suggestion_count` and `suggest_result`.
  bool answer_with_area;
  char suggestion_area[1024];
  uint16_t suggestion_count;
  uint16_t suggest_result;

  int call_count;  // calls beyond kFakeMaxCalls are counted, not logged
  FakeCall calls[kFakeMaxCalls];
};

using FakeProofingControlEntry = FakeProofingControl* (*)();

#endif  // VERNA_TESTS_FAKE_PROOFING_H_

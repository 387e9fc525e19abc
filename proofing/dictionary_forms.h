// Every word form the prepared dictionary holds, written out at build time
// (dictionary_forms_maker.h) and read back by the module in one piece, so
// that a plain word is judged by one look in a table instead of by
// Hunspell, whose lookups are slow on a cp1251 dictionary and whose start
// takes a tenth of a second.
//
// The table holds exactly the forms Hunspell derives from the dictionary:
// each stem, each stem with each of its suffixes whose condition its end
// meets (something of the stem must be left before the suffix), and, for a
// stem in mixed case or in capitals with suffixes, the same forms
// capitalised, which Hunspell accepts only in a word written in capitals.
// A dictionary whose affixes the maker cannot follow gets no table (an
// empty file), and Hunspell judges every word as before.
#ifndef VERNA_PROOFING_DICTIONARY_FORMS_H_
#define VERNA_PROOFING_DICTIONARY_FORMS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mapped_file.h"

// The file: "VERNA-FORMS 1\n", the bucket count (a power of two) and the
// entries' size as 32-bit little-endian numbers, then where each bucket's
// entries begin (one number more than the buckets, the last the entries'
// size), then the entries, bucket by bucket: a length byte, a kind byte and
// the word's bytes. A word's bucket is its hash's low bits (Fnv1a); a
// word has one entry at most. Its kind: a plain form, or one Hunspell
// accepts only within a word written in capitals.
inline constexpr char kFormsMagic[] = "VERNA-FORMS 1\n";
inline constexpr uint8_t kPlainForm = 1;
inline constexpr uint8_t kCapitalsOnlyForm = 2;

// Forms longer than this are not in the table, and words longer than this
// are left to Hunspell, which refuses any word of 100 bytes or more; no
// form of a dictionary comes near.
inline constexpr std::size_t kLongestJudgedWord = 63;

// A forms file checked to hold together, as mapped or as given.
struct DictionaryForms {
  const char* bytes = nullptr;
  std::size_t size = 0;
  uint32_t bucket_count = 0;  // 0: no table
  MappedFile mapping;         // when opened from a file
};

// How Hunspell sorts a word by its capitals (bytes without case count as
// capitals when all the others are): the maker keeps forms by it, and
// JudgeByForms looks words up by it.
enum class Capitals { kNone, kInitial, kAll, kMixed };
Capitals CapitalsOf(const std::string& word);

// The word in small letters, its first letter a capital.
std::string Capitalised(const std::string& word);

// Opens a forms file; false, with `forms` empty, when it is missing or not
// one that MakeDictionaryForms wrote.
bool OpenDictionaryForms(const std::string& path, DictionaryForms* forms);

// The same for `size` bytes at `bytes`, which must outlive `forms`.
bool UseDictionaryForms(const char* bytes, std::size_t size, DictionaryForms* forms);

void CloseDictionaryForms(DictionaryForms* forms);

// Asks for the table's index of the word with its hyphens left out (as
// written, or the word its parts make) ahead of the looks a check makes,
// so that the wait for memory overlaps the check's other work. Only a hint.
void FetchFormsAhead(const DictionaryForms& forms, const char* word, std::size_t length);

enum class FormVerdict { kKnown, kUnknown, kUndecided };

// What Hunspell over the same dictionary would answer for `word`, as the
// table tells it: a word of letters that have a case (Latin, Russian, "ё",
// "і") and digits, at least one letter, is known or unknown; any other word
// is left to Hunspell (which takes a word of digits for a number).
FormVerdict JudgeByForms(const DictionaryForms& forms, const std::string& word);

#endif  // VERNA_PROOFING_DICTIONARY_FORMS_H_

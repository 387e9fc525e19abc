// Every word form the prepared dictionary holds, written out at build time
// and read back by the module in one piece, so that a plain word is judged
// by one look in a table instead of by Hunspell, whose lookups are slow on
// a cp1251 dictionary and whose start takes a tenth of a second.
//
// The forms are made only from an affix file whose every line the expansion
// below understands (suffixes with their conditions, no prefixes, no
// compounds, no continuation flags, one-byte flags); any other dictionary
// gets no table, and Hunspell judges every word as before. The table holds
// exactly the forms Hunspell derives: each stem, each stem with each of its
// suffixes whose condition its end meets (something of the stem must be
// left before the suffix), and, for a stem in mixed case or in capitals with
// suffixes, the same forms capitalised, which Hunspell accepts only in a
// word written in capitals.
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
// the word's bytes. A word's bucket is its hash's low bits.
inline constexpr char kFormsMagic[] = "VERNA-FORMS 1\n";
inline constexpr uint8_t kPlainForm = 1;
inline constexpr uint8_t kCapitalsOnlyForm = 2;

// A forms file checked to hold together, as mapped or as given.
struct DictionaryForms {
  const char* bytes = nullptr;
  std::size_t size = 0;
  uint32_t bucket_count = 0;  // 0: no table
  MappedFile mapping;         // when opened from a file
};

// FNV-1a over the word's bytes: a word's bucket in the file is its low
// bits (so it is part of the format), and the module's kept answers use it
// too.
uint32_t WordHash(const std::string& word);

// Makes the forms file of a cp1251 affix file and word list; false (and
// nothing made) when the affix file has a line the expansion does not
// understand.
bool MakeDictionaryForms(const std::string& affixes, const std::string& words,
                         std::string* file);

// Opens a forms file; false, with `forms` empty, when it is missing or not
// one that MakeDictionaryForms wrote.
bool OpenDictionaryForms(const std::string& path, DictionaryForms* forms);

// The same for `size` bytes at `bytes`, which must outlive `forms`.
bool UseDictionaryForms(const char* bytes, std::size_t size, DictionaryForms* forms);

void CloseDictionaryForms(DictionaryForms* forms);

enum class FormVerdict { kKnown, kUnknown, kUndecided };

// What Hunspell over the same dictionary would answer for `word`, as the
// table tells it: a word of letters that have a case (Latin, Russian, "ё",
// "і") and digits, at least one letter, is known or unknown; any other word
// is left to Hunspell (which takes a word of digits for a number).
FormVerdict JudgeByForms(const DictionaryForms& forms, const std::string& word);

#endif  // VERNA_PROOFING_DICTIONARY_FORMS_H_

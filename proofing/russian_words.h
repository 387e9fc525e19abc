// Which cp1251 texts are correct Russian word forms: the dictionary's words,
// the user's words, pre-reform spellings of either, and hyphenated words by
// our own rules and list (the dictionary itself has no hyphenated entries).
#ifndef VERNA_PROOFING_RUSSIAN_WORDS_H_
#define VERNA_PROOFING_RUSSIAN_WORDS_H_

#include <hunspell.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "containers/hash_set.h"
#include "proofing/dictionary_forms.h"

using UserWords = std::unordered_set<std::string>;

// What Hunspell said of each word it was asked about (the words the table
// of forms cannot judge, and every word where the build wrote no table). A
// book puts the same words to it many times (the two parts of a broken
// word, the word they make, and that word again when it is offered), and a
// word it lacks costs it every ending it knows; an answer here costs one
// hash. The table's own answers are not kept: one look there costs no more
// than a look here, and keeping them costs memory for every word. The words
// lie one after another in `bytes`, found by `answers`, so that the answers
// of a whole book are a few blocks of memory, not a block a word.
struct DictionaryAnswers {
  struct Key {
    const std::string& word;
    uint32_t hash;
    const char* bytes;
  };
  struct Answer {
    uint32_t hash;
    uint32_t offset;  // of the word in `bytes`
    uint32_t length;
    bool used;
    bool known;

    bool IsFree() const { return !used; }
    uint32_t Hash() const { return hash; }
    bool Matches(const Key& key) const {
      return hash == key.hash && length == key.word.size() &&
             std::memcmp(key.bytes + offset, key.word.data(), length) == 0;
    }
  };
  HashSet<Answer> answers;
  LargeArray<char> bytes;
  std::size_t bytes_used = 0;
};

// The answers kept before they are forgotten and gathered afresh: far more
// than the distinct words of a big book, far less than the dictionary.
inline constexpr std::size_t kMaxDictionaryAnswers = std::size_t{1} << 18;

inline constexpr int kMaxUserWordLists = 8;

// One opened main dictionary: every form it holds, when the build wrote
// them out, and Hunspell over its two files, started only when a word needs
// it (one the forms cannot judge, or a misspelt word to suggest for).
struct MainDictionary {
  std::string affix_path;
  std::string word_path;
  Hunhandle* hunspell = nullptr;
  DictionaryForms forms;
  DictionaryAnswers answers;
};

// Hunspell over the dictionary, started at the first call; null when it
// cannot be.
Hunhandle* StartedHunspell(MainDictionary* dictionary);

// What one check may consult.
struct Lexicon {
  MainDictionary* dictionary = nullptr;
  const UserWords* user_words[kMaxUserWordLists] = {};
  int user_word_count = 0;
};

// A correct word: the dictionary's, the user's, a hyphenated word by our
// rules, or a form guessed from its kin in the dictionary.
bool IsCorrectWord(const Lexicon& lexicon, const std::string& word);

// The dictionary's or the user's word, in its older spelling too; no rules,
// no guesses.
bool IsKnownWord(const Lexicon& lexicon, const std::string& word);

// The dictionary's or the user's word, as it is written.
bool IsDictionaryWord(const Lexicon& lexicon, const std::string& word);

// A word in the spelling before 1918, or with an older or colloquial
// ending, whose modern form is a dictionary word (old_spellings.cc).
bool IsPreReformWord(const Lexicon& lexicon, const std::string& word);

// A form without a hyphen that the dictionary lacks but whose kin it holds,
// or a Russian name by its ending (guessed_words.cc).
bool IsGuessedWord(const Lexicon& lexicon, const std::string& word);

#endif  // VERNA_PROOFING_RUSSIAN_WORDS_H_

// Which cp1251 texts are correct Russian word forms: the dictionary's words,
// the user's words, pre-reform spellings of either, and hyphenated words by
// our own rules and list (the dictionary itself has no hyphenated entries).
#ifndef VERNA_PROOFING_RUSSIAN_WORDS_H_
#define VERNA_PROOFING_RUSSIAN_WORDS_H_

#include <hunspell.h>

#include <string>
#include <unordered_set>

using UserWords = std::unordered_set<std::string>;

inline constexpr int kMaxUserWordLists = 8;

// What one check may consult.
struct Lexicon {
  Hunhandle* dictionary = nullptr;
  const UserWords* user_words[kMaxUserWordLists] = {};
  int user_word_count = 0;
};

// A correct word: the dictionary's, the user's, a hyphenated word by our
// rules, or a form guessed from its kin in the dictionary.
bool IsCorrectWord(const Lexicon& lexicon, const std::string& word);

// The dictionary's or the user's word, in its older spelling too; no rules,
// no guesses.
bool IsKnownWord(const Lexicon& lexicon, const std::string& word);

// A form without a hyphen that the dictionary lacks but whose kin it holds,
// or a Russian name by its ending (guessed_words.cc).
bool IsGuessedWord(const Lexicon& lexicon, const std::string& word);

#endif  // VERNA_PROOFING_RUSSIAN_WORDS_H_

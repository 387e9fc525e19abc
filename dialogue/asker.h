// Whoever answers the question about a broken word that neither the speller
// nor the book decides: the dehyphenation pass asks for a verdict and knows
// nothing of how it is reached (a key at the console, a test's list of
// keys).
#ifndef VERNA_DIALOGUE_ASKER_H_
#define VERNA_DIALOGUE_ASKER_H_

#include <string_view>

class SpellEngine;

// What becomes of the broken word: its hyphen kept, the parts joined, or
// the break marked "#" for the reader to see.
enum class Verdict { kKeep, kJoin, kMark };

// The broken word put to the user.
struct BrokenWordQuestion {
  std::string_view left;   // the two parts as the book has them, cp866
  std::string_view right;
  // The word as the speller reads it, cp1251 and NUL-terminated: left "-"
  // right, and left right.
  const char* hyphenated_win;
  const char* joined_win;
  // The speller the answer is remembered in; null without a usable one.
  SpellEngine* speller;
};

struct Answer {
  Verdict verdict;
  // False when no answer came (the input ended, or Ctrl-C): the word is
  // joined, and nothing is remembered of it.
  bool given;
  // The speller learned a word from the answer: what it said of other
  // words before may no longer hold.
  bool speller_learned;
};

class Asker {
 public:
  virtual Answer Ask(const BrokenWordQuestion& question) = 0;

 protected:
  ~Asker() = default;
};

#endif  // VERNA_DIALOGUE_ASKER_H_

// Whoever answers the question about a broken word that neither the speller
// nor the book decides: the dehyphenation pass asks for a verdict and knows
// nothing of how it is reached (a key at the console, a test's list of
// keys). The asker only asks: what is remembered of the answer, and where,
// is the pass's to decide.
#ifndef VERNA_DIALOGUE_ASKER_H_
#define VERNA_DIALOGUE_ASKER_H_

#include <string_view>

// What becomes of the broken word: its hyphen kept, the parts joined, or
// the break marked "#" for the reader to see.
enum class Verdict { kKeep, kJoin, kMark };

// The broken word put to the user: the two parts as the book has them,
// cp866.
struct BrokenWordQuestion {
  std::string_view left;
  std::string_view right;
};

struct Answer {
  Verdict verdict;
  // False when no answer came (the input ended, or Ctrl-C): the word is
  // joined, and nothing is to be remembered of it.
  bool given;
};

class Asker {
 public:
  virtual Answer Ask(const BrokenWordQuestion& question) = 0;

 protected:
  ~Asker() = default;
};

#endif  // VERNA_DIALOGUE_ASKER_H_

// Dehyphenation: words broken at line ends glued back, or given back their
// hyphen, by the speller, by the rest of the book, or by the user.
#ifndef VERNA_PASSES_DEHYPHENATION_H_
#define VERNA_PASSES_DEHYPHENATION_H_

#include <cstdint>
#include <string_view>

#include "passes/book_word_index.h"
#include "text/working_texts.h"

class SpellEngine;

// Reads the user's answer to the question about a broken word, once the
// question is on the console: one key, as ReadKey gives it (kNoCharacter
// when there is none). The word's two parts (cp866) tell which question it
// answers. The driver's reads the console; tests and fuzz targets give
// their own keys.
class Asker {
 public:
  virtual int ReadAnswerKey(std::string_view left, std::string_view right) = 0;

 protected:
  ~Asker() = default;
};

// The console's answers: a key read without echo.
class ConsoleAsker final : public Asker {
 public:
  int ReadAnswerKey(std::string_view left, std::string_view right) override;
};

// No answer at all, as from an input that has ended: every question joins.
class NoAnswers final : public Asker {
 public:
  int ReadAnswerKey(std::string_view left, std::string_view right) override;
};

// How the book is searched for a form of a broken word: through the index
// of the book's words, or by scanning the texts with FindWholeWord at every
// mark, as the search is written. Both give the same answers; the scan is
// quadratic on a big book, and serves where the index cannot be had.
enum class BookSearch { kIndexed, kScanned };

// Decides every "^" of the source into the target: joined, "-", "#" or left
// as it is. `speller` is null when it did not pass its self-test.
void RemoveHyphenation(WorkingTexts& texts, SpellEngine* speller, Asker& asker,
                       BookSearch search = BookSearch::kIndexed);

#endif  // VERNA_PASSES_DEHYPHENATION_H_

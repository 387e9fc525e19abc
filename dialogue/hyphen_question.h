// The question about a broken word at the console: the word shown as it
// was broken, one key for the answer, and the answer echoed. Nothing more:
// the answer goes back to the pass, which decides what to remember of it.
#ifndef VERNA_DIALOGUE_HYPHEN_QUESTION_H_
#define VERNA_DIALOGUE_HYPHEN_QUESTION_H_

#include <string_view>

#include "dialogue/asker.h"

// Puts the question and reads its answer as one key from ReadAnswerKey:
// Y, y, н or Н keeps the hyphen; #, № or 3 marks the break; any other key
// joins. Ctrl-C and the end of the input join too, but are no answer.
class KeyedAsker : public Asker {
 public:
  Answer Ask(const BrokenWordQuestion& question) final;

 protected:
  ~KeyedAsker() = default;

  // The key, once the question is on the console: a cp866 byte as ReadKey
  // gives it, kNoCharacter for a key without a character, kInputEnded when
  // no key came. The word's two parts (cp866) tell which question it
  // answers: tests and fuzz targets give their own keys.
  virtual int ReadAnswerKey(std::string_view left, std::string_view right) = 0;
};

// The console's answers: a key read without echo.
class ConsoleAsker final : public KeyedAsker {
 protected:
  int ReadAnswerKey(std::string_view left, std::string_view right) override;
};

// No answer at all, as from an input that has ended: every question joins.
class NoAnswers final : public KeyedAsker {
 protected:
  int ReadAnswerKey(std::string_view left, std::string_view right) override;
};

#endif  // VERNA_DIALOGUE_HYPHEN_QUESTION_H_

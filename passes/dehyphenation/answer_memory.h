// What the dehyphenation pass remembers of the user's answers.
//
// The asker only reports the verdict; remembering it is the pass's. A
// given answer that keeps the hyphen puts the hyphenated form into the
// speller's user dictionary, one that joins puts the joined form; a mark,
// and a question left unanswered (the input ended, Ctrl-C), teach nothing.
// The dictionary is written at once, so the speller decides the word from
// then on, in this book and in every later one. Once the speller has
// learned a word, what it said of other words before may no longer hold:
// the verdicts the pass kept of it are forgotten. A dictionary that takes
// no word is said once a run, at the answer it refused; the run goes on.
#ifndef VERNA_PASSES_DEHYPHENATION_ANSWER_MEMORY_H_
#define VERNA_PASSES_DEHYPHENATION_ANSWER_MEMORY_H_

#include "dialogue/asker.h"
#include "passes/dehyphenation/speller_verdicts.h"

class SpellEngine;

class AnswerMemory {
 public:
  // `speller` is null without a usable one: then nothing is remembered.
  // `verdicts` are the pass's verdicts of that speller.
  AnswerMemory(SpellEngine* speller, SpellerVerdicts& verdicts)
      : speller_(speller), verdicts_(verdicts) {}
  AnswerMemory(const AnswerMemory&) = delete;
  AnswerMemory& operator=(const AnswerMemory&) = delete;

  // Remembers `answer` to the word whose cp1251 forms, NUL-terminated, are
  // `hyphenated_win` (left "-" right) and `joined_win` (left right). True
  // when the speller learned a word from it.
  bool Remember(const Answer& answer, const char* hyphenated_win, const char* joined_win);

 private:
  SpellEngine* speller_;
  SpellerVerdicts& verdicts_;
};

#endif  // VERNA_PASSES_DEHYPHENATION_ANSWER_MEMORY_H_

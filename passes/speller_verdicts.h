// What the speller said of each form dehyphenation put to it.
//
// A verdict depends on the form alone (case and all), so each form is put
// to the speller once a book: a word broken in many places is settled again
// by the verdict it had, at a look instead of two calls into the module.
#ifndef VERNA_PASSES_SPELLER_VERDICTS_H_
#define VERNA_PASSES_SPELLER_VERDICTS_H_

#include <string>
#include <unordered_map>

class SpellEngine;

class SpellerVerdicts {
 public:
  // Whether the speller settles the cp1251 form: it accepts the form and
  // offers exactly it, case included, as its first suggestion.
  bool Settles(SpellEngine& speller, const char* form);

 private:
  std::unordered_map<std::string, bool> verdicts_;
};

#endif  // VERNA_PASSES_SPELLER_VERDICTS_H_

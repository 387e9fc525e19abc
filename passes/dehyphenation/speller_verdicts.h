// What the speller said of each form dehyphenation put to it.
//
// A verdict depends on the form alone (case and all), so each form is put
// to the speller once a book: a word broken in many places is settled again
// by the verdict it had, at a look in a table instead of two calls into the
// module. Without memory for the table a verdict is only given, not kept.
// Once the speller learns a word, any verdict may differ (a form, its other
// cases, a hyphenated form built on it): all are forgotten and asked again.
#ifndef VERNA_PASSES_DEHYPHENATION_SPELLER_VERDICTS_H_
#define VERNA_PASSES_DEHYPHENATION_SPELLER_VERDICTS_H_

#include <cstddef>
#include <cstdint>

#include "containers/hash_set.h"

class SpellEngine;

class SpellerVerdicts {
 public:
  // Whether the speller settles the cp1251 form: it accepts the form and
  // offers exactly it, case included, as its first suggestion.
  bool Settles(SpellEngine& speller, const char* form);
  // The same for a form of `length` bytes whose HashOf is `hash`.
  bool Settles(SpellEngine& speller, const char* form, std::size_t length, uint32_t hash);

  // What a form is looked up by.
  static uint32_t HashOf(const char* form, std::size_t length);
  // Asks for the slot of the form of `hash` ahead of its look, so that the
  // looks of a batch of words wait for memory side by side.
  void FetchAhead(uint32_t hash) const { verdicts_.FetchAhead(hash); }

  // Room for the verdicts of `forms` forms, made at once when their number
  // is known roughly: a table grown step by step is copied each time, and
  // all new memory costs its first touch. False when memory is short for
  // it; the table then stays as it was and grows as forms come, if it can.
  bool Reserve(std::size_t forms) { return verdicts_.Reserve(forms); }

  // Every verdict given so far is asked again when next needed.
  void ForgetAll() { ++generation_; }
  // Whether ForgetAll was called since the table began.
  bool HasForgotten() const { return generation_ != 0; }

 private:
  static constexpr std::size_t kHeadBytes = 16;
  struct Key {
    const char* form;
    std::size_t length;
    uint32_t hash;
    const char* store;
  };
  // A verdict and its form: the form's first kHeadBytes bytes in the slot,
  // the rest (of a longer form) in the store, so that almost every look
  // reads one line of memory.
  struct Verdict {
    uint32_t hash;
    uint32_t generation;  // the verdict holds while this is the table's
    uint32_t tail;        // where the bytes past the head begin in the store
    uint16_t length;
    bool used;
    bool settles;
    char head[kHeadBytes];

    bool IsFree() const { return !used; }
    uint32_t Hash() const { return hash; }
    bool Matches(const Key& key) const;
  };
  static_assert(sizeof(Verdict) == 32, "two slots a line of memory");

  HashSet<Verdict> verdicts_;
  LargeArray<char> store_;
  std::size_t store_used_ = 0;
  uint32_t generation_ = 0;
};

#endif  // VERNA_PASSES_DEHYPHENATION_SPELLER_VERDICTS_H_

// What the speller said of each form dehyphenation put to it.
//
// A verdict depends on the form alone (case and all), so each form is put
// to the speller once a book: a word broken in many places is settled again
// by the verdict it had, at a look in a table instead of two calls into the
// module. Without memory for the table a verdict is only given, not kept.
// Once the speller learns a word, any verdict may differ (a form, its other
// cases, a hyphenated form built on it): all are forgotten and asked again.
#ifndef VERNA_PASSES_SPELLER_VERDICTS_H_
#define VERNA_PASSES_SPELLER_VERDICTS_H_

#include <cstddef>
#include <cstdint>

class SpellEngine;

class SpellerVerdicts {
 public:
  SpellerVerdicts() = default;
  ~SpellerVerdicts();
  SpellerVerdicts(const SpellerVerdicts&) = delete;
  SpellerVerdicts& operator=(const SpellerVerdicts&) = delete;

  // Whether the speller settles the cp1251 form: it accepts the form and
  // offers exactly it, case included, as its first suggestion.
  bool Settles(SpellEngine& speller, const char* form);

  // Every verdict given so far is asked again when next needed.
  void ForgetAll() { ++generation_; }

 private:
  struct Verdict {
    uint32_t bytes;  // where the form begins in the store
    uint32_t length;
    uint32_t generation;  // the verdict holds while this is the table's
    bool settles;
  };
  struct Slot {
    uint32_t hash;
    uint32_t verdict;  // kFreeSlot when the slot is free
  };

  std::size_t Probe(const char* form, std::size_t length, uint32_t hash) const;
  void Keep(const char* form, std::size_t length, uint32_t hash, bool settles);

  Verdict* verdicts_ = nullptr;
  std::size_t count_ = 0;
  std::size_t capacity_ = 0;
  Slot* slots_ = nullptr;
  std::size_t slot_capacity_ = 0;  // a power of two
  char* store_ = nullptr;
  std::size_t store_used_ = 0;
  std::size_t store_capacity_ = 0;
  uint32_t generation_ = 0;
};

#endif  // VERNA_PASSES_SPELLER_VERDICTS_H_

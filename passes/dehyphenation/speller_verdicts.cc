/*
 * Answers from a table of earlier verdicts, and goes to the speller only when a form is new or its
 * verdict predates the last ForgetAll. A new verdict is stored after the speller has answered, so
 * a failure to store it costs only a repeated question later.
 */
#include "passes/dehyphenation/speller_verdicts.h"

#include <cstring>

#include "containers/fnv1a.h"
#include "spell/spell_engine.h"

namespace {

bool AskSpeller(SpellEngine& speller, const char* form) {
  return speller.CheckWord(form) == 0 && speller.GetSuggestions(form) == 0 &&
         speller.SuggestionCount() >= 1 && speller.Suggestion(0) != nullptr &&
         std::strcmp(speller.Suggestion(0), form) == 0;
}

}  // namespace

bool SpellerVerdicts::Verdict::Matches(const Key& key) const {
  // A 20-byte form compares 16 bytes in the slot and 4 at `tail` in the store. Lengths are tested
  // first, since key.length bounds both reads.
  const std::size_t in_head = key.length < kHeadBytes ? key.length : kHeadBytes;
  return hash == key.hash && length == key.length && std::memcmp(head, key.form, in_head) == 0 &&
         (key.length == in_head ||
          std::memcmp(key.store + tail, key.form + in_head, key.length - in_head) == 0);
}

uint32_t SpellerVerdicts::HashOf(const char* form, std::size_t length) {
  return Fnv1a(form, length);
}

bool SpellerVerdicts::Settles(SpellEngine& speller, const char* form) {
  const std::size_t length = std::strlen(form);
  return Settles(speller, form, length, HashOf(form, length));
}

bool SpellerVerdicts::Settles(SpellEngine& speller, const char* form, std::size_t length,
                              uint32_t hash) {
  Verdict* kept = verdicts_.Find(Key{form, length, hash, store_.Data()});
  if (kept != nullptr) {
    // A stale verdict is renewed in place: the form's bytes still hold, so neither slot nor store
    // grows.
    if (kept->generation != generation_) {
      kept->settles = AskSpeller(speller, form);
      kept->generation = generation_;
    }
    return kept->settles;
  }
  const bool settles = AskSpeller(speller, form);
  // Kept when memory allows (and a slot can tell its length: no broken
  // word is so long).
  const std::size_t in_head = length < kHeadBytes ? length : kHeadBytes;
  // Room comes before the slot, so no slot points at a tail that could not be stored.
  if (length > UINT16_MAX || !store_.Reserve(store_used_ + length - in_head)) return settles;
  bool added;
  // The key is built anew because Reserve may have moved the store.
  Verdict* verdict = verdicts_.Insert(Key{form, length, hash, store_.Data()}, &added);
  if (verdict == nullptr) return settles;
  *verdict = {hash, generation_, static_cast<uint32_t>(store_used_), static_cast<uint16_t>(length),
              true, settles, {}};
  std::memcpy(verdict->head, form, in_head);
  if (length > in_head) {
    std::memcpy(store_.Data() + store_used_, form + in_head, length - in_head);
    // Advanced only once a slot owns the bytes; after a failed Insert the next form reuses the
    // room.
    store_used_ += length - in_head;
  }
  return settles;
}

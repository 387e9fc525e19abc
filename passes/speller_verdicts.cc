/*
 * Tells whether the speller settles a form, keeping each answer in an open-addressed hash table. A
 * form is hashed and probed for; a miss, or a verdict from an older generation, goes to the
 * speller. The first kHeadBytes bytes of a form lie in its slot, the rest in one shared store.
 * When memory is short the answer is still returned, just not kept.
 */
#include "passes/speller_verdicts.h"

#include <cstring>

#include "containers/large_array.h"
#include "spell/spell_engine.h"

namespace {

// FNV-1a over the form's bytes.
uint32_t FormHash(const char* form, std::size_t length) {
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<uint8_t>(form[i])) * 16777619u;
  }
  return hash;
}

// The order of the tests matters: the count is read only after GetSuggestions succeeds, and the
// first suggestion only once the count says there is one.
bool AskSpeller(SpellEngine& speller, const char* form) {
  return speller.CheckWord(form) == 0 && speller.GetSuggestions(form) == 0 &&
         speller.SuggestionCount >= 1 && speller.Suggestions[0] != nullptr &&
         std::strcmp(speller.Suggestions[0], form) == 0;
}

}  // namespace

SpellerVerdicts::~SpellerVerdicts() {
  FreeArray(slots_);
  FreeArray(store_);
}

// Needs a table with at least one free slot, since a free slot is what ends the search for an
// absent form.
std::size_t SpellerVerdicts::Probe(const char* form, std::size_t length, uint32_t hash) const {
  const std::size_t mask = slot_capacity_ - 1;
  const std::size_t head = length < kHeadBytes ? length : kHeadBytes;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.used) return i;
    if (slot.hash == hash && slot.length == length && std::memcmp(slot.head, form, head) == 0 &&
        (length == head ||
         std::memcmp(store_ + slot.tail, form + head, length - head) == 0)) {
      return i;
    }
  }
}

// If the allocation fails, the old table stays in use. The forms are distinct, so moving them
// needs their kept hashes but no comparing.
bool SpellerVerdicts::GrowSlots(std::size_t capacity) {
  Slot* slots = AllocateFilled<Slot>(capacity, 0);
  if (slots == nullptr) return false;
  for (std::size_t i = 0; i < slot_capacity_; ++i) {
    if (!slots_[i].used) continue;
    std::size_t j = slots_[i].hash & (capacity - 1);
    while (slots[j].used) j = (j + 1) & (capacity - 1);
    slots[j] = slots_[i];
  }
  FreeArray(slots_);
  slots_ = slots;
  slot_capacity_ = capacity;
  return true;
}

void SpellerVerdicts::Keep(const char* form, std::size_t length, uint32_t hash, bool settles) {
  if (length > UINT16_MAX) return;  // no broken word is so long
  if (!Reserve(count_ + 1)) return;
  const std::size_t head = length < kHeadBytes ? length : kHeadBytes;
  // Both growths come before a slot is claimed, so a failure leaves no half-filled slot behind.
  if (length > head && !GrowArray(&store_, &store_capacity_, store_used_ + length - head)) return;
  Slot& slot = slots_[Probe(form, length, hash)];
  slot = {hash, generation_, static_cast<uint32_t>(store_used_), static_cast<uint16_t>(length),
          true, settles, {}};
  std::memcpy(slot.head, form, head);
  if (length > head) {
    std::memcpy(store_ + store_used_, form + head, length - head);
    store_used_ += length - head;
  }
  ++count_;
}

// At most three slots in four in use: a probe stays short (two slots a
// line of memory), and a big book's table takes half the memory, all of it
// new, that a table kept half empty would.
bool SpellerVerdicts::Reserve(std::size_t forms) {
  // 4096 slots take 3072 forms; for the 3073rd, 12288 < 12292 doubles them to 8192.
  std::size_t capacity = slot_capacity_ == 0 ? 4096 : slot_capacity_;
  while (3 * capacity < 4 * forms) capacity *= 2;
  return capacity == slot_capacity_ || GrowSlots(capacity);
}

bool SpellerVerdicts::Settles(SpellEngine& speller, const char* form) {
  const std::size_t length = std::strlen(form);
  const uint32_t hash = FormHash(form, length);
  if (count_ > 0) {
    Slot& slot = slots_[Probe(form, length, hash)];
    if (slot.used) {
      if (slot.generation != generation_) {
        // Refreshed in place, so a form asked again takes no second slot and no more of the store.
        slot.settles = AskSpeller(speller, form);
        slot.generation = generation_;
      }
      return slot.settles;
    }
  }
  const bool settles = AskSpeller(speller, form);
  Keep(form, length, hash, settles);
  return settles;
}

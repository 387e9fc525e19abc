#include "passes/speller_verdicts.h"

#include <cstring>

#include "passes/growing_arrays.h"
#include "spell/spell_engine.h"

namespace {

constexpr uint32_t kFreeSlot = UINT32_MAX;

// FNV-1a over the form's bytes.
uint32_t FormHash(const char* form, std::size_t length) {
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < length; ++i) {
    hash = (hash ^ static_cast<uint8_t>(form[i])) * 16777619u;
  }
  return hash;
}

bool AskSpeller(SpellEngine& speller, const char* form) {
  return speller.CheckWord(form) == 0 && speller.GetSuggestions(form) == 0 &&
         speller.SuggestionCount >= 1 && speller.Suggestions[0] != nullptr &&
         std::strcmp(speller.Suggestions[0], form) == 0;
}

}  // namespace

SpellerVerdicts::~SpellerVerdicts() {
  FreeArray(verdicts_);
  FreeArray(slots_);
  FreeArray(store_);
}

std::size_t SpellerVerdicts::Probe(const char* form, std::size_t length, uint32_t hash) const {
  const std::size_t mask = slot_capacity_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.verdict == kFreeSlot) return i;
    const Verdict& verdict = verdicts_[slot.verdict];
    if (slot.hash == hash && verdict.length == length &&
        std::memcmp(store_ + verdict.bytes, form, length) == 0) {
      return i;
    }
  }
}

void SpellerVerdicts::Keep(const char* form, std::size_t length, uint32_t hash, bool settles) {
  // At most half the slots in use, so that a probe stays short.
  if (2 * (count_ + 1) > slot_capacity_) {
    const std::size_t capacity = slot_capacity_ == 0 ? 4096 : 2 * slot_capacity_;
    Slot* slots = AllocateFilled<Slot>(capacity, 0xFF);
    if (slots == nullptr) return;
    for (std::size_t i = 0; i < slot_capacity_; ++i) {
      if (slots_[i].verdict == kFreeSlot) continue;
      std::size_t j = slots_[i].hash & (capacity - 1);
      while (slots[j].verdict != kFreeSlot) j = (j + 1) & (capacity - 1);
      slots[j] = slots_[i];
    }
    FreeArray(slots_);
    slots_ = slots;
    slot_capacity_ = capacity;
  }
  if (!GrowArray(&verdicts_, &capacity_, count_ + 1) ||
      !GrowArray(&store_, &store_capacity_, store_used_ + length)) {
    return;
  }
  std::memcpy(store_ + store_used_, form, length);
  verdicts_[count_] = {static_cast<uint32_t>(store_used_), static_cast<uint32_t>(length),
                       generation_, settles};
  store_used_ += length;
  slots_[Probe(form, length, hash)] = {hash, static_cast<uint32_t>(count_++)};
}

bool SpellerVerdicts::Settles(SpellEngine& speller, const char* form) {
  const std::size_t length = std::strlen(form);
  const uint32_t hash = FormHash(form, length);
  if (count_ > 0) {
    const Slot& slot = slots_[Probe(form, length, hash)];
    if (slot.verdict != kFreeSlot) {
      Verdict& verdict = verdicts_[slot.verdict];
      if (verdict.generation != generation_) {
        verdict.settles = AskSpeller(speller, form);
        verdict.generation = generation_;
      }
      return verdict.settles;
    }
  }
  const bool settles = AskSpeller(speller, form);
  Keep(form, length, hash, settles);
  return settles;
}

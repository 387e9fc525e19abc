#include "passes/speller_verdicts.h"

#include <cstring>

#include "spell/spell_engine.h"

bool SpellerVerdicts::Settles(SpellEngine& speller, const char* form) {
  std::string key(form);
  const auto known = verdicts_.find(key);
  if (known != verdicts_.end()) return known->second;
  const bool settles = speller.CheckWord(form) == 0 && speller.GetSuggestions(form) == 0 &&
                       speller.SuggestionCount >= 1 && speller.Suggestions[0] != nullptr &&
                       std::strcmp(speller.Suggestions[0], form) == 0;
  verdicts_.emplace(std::move(key), settles);
  return settles;
}

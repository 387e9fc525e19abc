// The spell checker for one language, over the speller library found
// through the settings store.
#ifndef VERNA_SPELL_SPELL_ENGINE_H_
#define VERNA_SPELL_SPELL_ENGINE_H_

#include <cstdint>

class SpellEngine {
 public:
  // Paths that are null are looked up in the settings store.
  SpellEngine(int32_t language_id, const char* user_dictionary_path,
              const char* engine_path, const char* dictionary_path);
  ~SpellEngine();
  SpellEngine(const SpellEngine&) = delete;
  SpellEngine& operator=(const SpellEngine&) = delete;

  // 0 when the cp1251 word is correct, or when the engine is not ready.
  uint16_t CheckWord(const char* word);

  // The speller's own result; SuggestionCount and Suggestions then hold its
  // suggestions.
  uint16_t GetSuggestions(const char* word);

  int32_t SuggestionCount = 0;
  const char* Suggestions[100] = {};

  bool Ready = false;
  int32_t Status = 0;
};

#endif  // VERNA_SPELL_SPELL_ENGINE_H_

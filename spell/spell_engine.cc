#include "spell/spell_engine.h"

// Never ready until the speller library is loaded: the program then runs
// without the speller.
SpellEngine::SpellEngine(int32_t, const char*, const char*, const char*) {}

SpellEngine::~SpellEngine() = default;

uint16_t SpellEngine::CheckWord(const char*) { return 0; }

uint16_t SpellEngine::GetSuggestions(const char*) { return 0; }

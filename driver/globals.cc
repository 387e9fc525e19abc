#include "driver/globals.h"

// Set only by the interruption handler; every loop of the run tests it.
std::atomic<bool> StopRequested{false};

// The two working texts of a file. Each pass reads SourceText up to
// SourceLength through Cursor and appends to TargetText; then they swap.
// The capacities always leave room for a terminating NUL.
uint8_t* SourceText = nullptr;
uint8_t* TargetText = nullptr;
std::size_t SourceCapacity = 0;
std::size_t TargetCapacity = 0;
int64_t SourceLength = 0;
int64_t Cursor = 0;
int64_t TargetLength = 0;

// Set when TargetText could not grow; the pass stops and the run ends with
// the memory message.
bool MemoryExhausted = false;

// The line cleanup pass's raw line and cleaned line; the dehyphenation pass
// keeps the five forms of a broken word in the first 5000 bytes of LineOut.
uint8_t* LineIn = nullptr;
uint8_t* LineOut = nullptr;
std::size_t LineInCapacity = 0;
std::size_t LineOutCapacity = 0;
int64_t LineInLength = 0;

// True once the speller passed its self-test; only then is it asked.
bool SpellerUsable = false;

// The run's one speller, created after the banner.
SpellEngine* Speller = nullptr;

// The program's few globals: the working texts the passes run over, the line
// buffers, the interruption flag and the speller. Defined in globals.cc.
#ifndef VERNA_DRIVER_GLOBALS_H_
#define VERNA_DRIVER_GLOBALS_H_

#include <atomic>
#include <cstddef>
#include <cstdint>

class SpellEngine;

extern std::atomic<bool> StopRequested;
static_assert(std::atomic<bool>::is_always_lock_free,
              "the interruption handler must set the flag without a lock");

extern uint8_t* SourceText;
extern uint8_t* TargetText;
extern std::size_t SourceCapacity;
extern std::size_t TargetCapacity;
extern int64_t SourceLength;
extern int64_t Cursor;
extern int64_t TargetLength;
extern bool MemoryExhausted;

extern uint8_t* LineIn;
extern uint8_t* LineOut;
extern std::size_t LineInCapacity;
extern std::size_t LineOutCapacity;
extern int64_t LineInLength;

extern bool SpellerUsable;
extern SpellEngine* Speller;

// The byte that marks a hyphen at a line end, for dehyphenation to decide.
inline constexpr uint8_t kHyphenMark = '^';

#endif  // VERNA_DRIVER_GLOBALS_H_

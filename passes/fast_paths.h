// Every pass keeps its rules as they are written, a byte at a time, and
// beside them fast paths over runs of bytes that no rule stops at (or
// tables in place of tests), which give the very same text. The program
// always takes the fast paths; the tests turn them off to show that both
// ways write the same bytes.
#ifndef VERNA_PASSES_FAST_PATHS_H_
#define VERNA_PASSES_FAST_PATHS_H_

#include <cstdint>

inline bool FastPathsOn = true;

// How many source bytes a fast path takes at most before its pass tests
// StopRequested again.
inline constexpr int64_t kFastRunBytes = 1 << 16;

// A fast path that splits its work between two threads does so only for a
// text of at least this many bytes: a thread costs tens of microseconds to
// start, and a small text is done sooner by one. The tests lower it, so
// that small texts are split too and compared with the rules.
inline int64_t SplitTextsFrom = int64_t{1} << 20;

// Asks for the cache line at `address` ahead of its use: a hash table's
// probes are far apart in memory, and fetched one after another each waits
// for memory on its own. Only a hint: it reads nothing and cannot fault.
inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

// The place of the lowest bit set in `bits`, which is not 0.
inline int LowestSetBit(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_ctzll(bits);
#else
  int place = 0;
  while (((bits >> place) & 1) == 0) ++place;
  return place;
#endif
}

#endif  // VERNA_PASSES_FAST_PATHS_H_

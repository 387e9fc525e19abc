// Arrays of plain elements for the tables of a pass: grown as they fill, in
// large pages when they are big (the first touch of each small page costs a
// fault), and a failure to grow told to the caller, which then does without
// the table, instead of ending the run.
#ifndef VERNA_PASSES_GROWING_ARRAYS_H_
#define VERNA_PASSES_GROWING_ARRAYS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/memory.h"

// Room for `needed` elements, grown by half again at least; false, and the
// array as it was, when memory is short.
template <typename T>
bool GrowArray(T** array, std::size_t* capacity, std::size_t needed) {
  if (needed <= *capacity) return true;
  std::size_t size = *capacity < 1024 ? 1024 : *capacity + *capacity / 2;
  if (size < needed) size = needed;
  uint8_t* grown = ResizeTextBuffer(reinterpret_cast<uint8_t*>(*array), *capacity * sizeof(T),
                                    size * sizeof(T));
  if (grown == nullptr) return false;
  *array = reinterpret_cast<T*>(grown);
  *capacity = size;
  return true;
}

// `count` elements with every byte `fill`, or null.
template <typename T>
T* AllocateFilled(std::size_t count, uint8_t fill) {
  uint8_t* bytes = AllocateTextBuffer(count * sizeof(T));
  if (bytes != nullptr) std::memset(bytes, fill, count * sizeof(T));
  return reinterpret_cast<T*>(bytes);
}

// Asks for the memory at `address` ahead of its use, so that looks in a
// table too big for the cache wait for memory side by side rather than one
// after another. Only a hint: it reads nothing and cannot fault.
inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

template <typename T>
void FreeArray(T* array) {
  FreeTextBuffer(reinterpret_cast<uint8_t*>(array));
}

#endif  // VERNA_PASSES_GROWING_ARRAYS_H_

// FNV-1a, the 32-bit hash of a short word's bytes: a multiply a byte,
// cheap beside the look it leads to, and even enough in its low bits for a
// table whose size is a power of two. The speller module's table of forms
// files each word by it, so it is part of that file's format too.
#ifndef VERNA_CONTAINERS_FNV1A_H_
#define VERNA_CONTAINERS_FNV1A_H_

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kFnv1aStart = 2166136261u;

inline uint32_t Fnv1aStep(uint32_t hash, uint8_t byte) { return (hash ^ byte) * 16777619u; }

inline uint32_t Fnv1a(const char* bytes, std::size_t length) {
  uint32_t hash = kFnv1aStart;
  for (std::size_t i = 0; i < length; ++i) hash = Fnv1aStep(hash, static_cast<uint8_t>(bytes[i]));
  return hash;
}

#endif  // VERNA_CONTAINERS_FNV1A_H_

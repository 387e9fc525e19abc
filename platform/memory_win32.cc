#include "platform/memory.h"

#include <cstdlib>

// Large pages on Windows need a privilege that a user seldom holds: the
// ordinary heap serves.
uint8_t* AllocateTextBuffer(std::size_t size) {
  return static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
}

uint8_t* ResizeTextBuffer(uint8_t* buffer, std::size_t, std::size_t size) {
  return static_cast<uint8_t*>(std::realloc(buffer, size == 0 ? 1 : size));
}

void FreeTextBuffer(uint8_t* buffer) { std::free(buffer); }

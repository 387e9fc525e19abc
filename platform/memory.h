// The big working texts and the tables of a pass. The first touch of every
// page of them is a fault, and large pages make those faults hundreds of
// times fewer, where the system has them and the buffer is placed on their
// bounds.
#ifndef VERNA_PLATFORM_MEMORY_H_
#define VERNA_PLATFORM_MEMORY_H_

#include <cstddef>
#include <cstdint>

// A buffer of `size` bytes for a whole text or a big table: from a quarter
// of a large page up it takes whole large pages where the system has them,
// so it may hold up to a large page more than it asks for. Null when memory
// cannot be had.
uint8_t* AllocateTextBuffer(std::size_t size);

// The buffer with room for `size` bytes, its first `kept` bytes as they
// were; null when memory cannot be had, and then `buffer` is unchanged.
uint8_t* ResizeTextBuffer(uint8_t* buffer, std::size_t kept, std::size_t size);

// Frees a buffer of AllocateTextBuffer or ResizeTextBuffer (null is none).
void FreeTextBuffer(uint8_t* buffer);

#endif  // VERNA_PLATFORM_MEMORY_H_

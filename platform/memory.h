// The big working texts. The first touch of every page of them is a fault,
// and large pages make those faults hundreds of times fewer, where the
// system has them and the buffer is placed on their bounds.
#ifndef VERNA_PLATFORM_MEMORY_H_
#define VERNA_PLATFORM_MEMORY_H_

#include <cstddef>
#include <cstdint>

// A buffer of `size` bytes for a whole text, backed by large pages where the
// system can; null when memory cannot be had.
uint8_t* AllocateTextBuffer(std::size_t size);

// The buffer with room for `size` bytes, its first `kept` bytes as they
// were; null when memory cannot be had, and then `buffer` is unchanged.
uint8_t* ResizeTextBuffer(uint8_t* buffer, std::size_t kept, std::size_t size);

// A buffer of `size` bytes that is written all over as soon as it is made,
// a hash table's: from a quarter of a large page up it takes whole large
// pages where the system has them, as a text buffer does, since each small
// page would cost a fault of its own; so it may hold up to a large page more
// than it asks for. Null when memory cannot be had.
uint8_t* AllocateTableBuffer(std::size_t size);

// Frees a buffer of AllocateTextBuffer, AllocateTableBuffer or
// ResizeTextBuffer (null is none).
void FreeTextBuffer(uint8_t* buffer);

#endif  // VERNA_PLATFORM_MEMORY_H_

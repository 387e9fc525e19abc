// The big working texts: the first touch of every page of them is a fault,
// and large pages make those faults hundreds of times fewer.
#ifndef VERNA_PLATFORM_MEMORY_H_
#define VERNA_PLATFORM_MEMORY_H_

#include <cstddef>

// Asks the system to back the buffer with large pages where it can. Only a
// hint: the bytes and the buffer's use are unchanged, and a system that
// cannot do it ignores it.
void AdviseLargePages(void* buffer, std::size_t size);

#endif  // VERNA_PLATFORM_MEMORY_H_

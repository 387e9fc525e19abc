// cp866 text turned into cp1251, the code page the speller reads.
#ifndef VERNA_PLATFORM_OEM_TO_ANSI_H_
#define VERNA_PLATFORM_OEM_TO_ANSI_H_

#include <cstddef>

// Converts `length` bytes of cp866 text to cp1251 where they stand.
void OemToAnsiInPlace(char* text, std::size_t length);

#endif  // VERNA_PLATFORM_OEM_TO_ANSI_H_

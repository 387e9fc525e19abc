// The console: the program's cp866 texts, shown as UTF-8 where the locale
// asks for it and as raw cp866 bytes otherwise (so LC_ALL=C shows exactly
// the program's bytes).
#ifndef VERNA_PLATFORM_CONSOLE_H_
#define VERNA_PLATFORM_CONSOLE_H_

#include <cstddef>

#include "charset/cp866.h"

// Decides once, before anything is printed, how cp866 text is shown: as
// UTF-8 when the first of LC_ALL, LC_CTYPE and LANG that is set names
// UTF-8 (on POSIX), else as the bytes themselves.
void InitConsole();

// Writes cp866 text at once, unbuffered. Safe to call from a signal handler.
void ConsoleWrite(const char* cp866, std::size_t length);

// Writes bytes unconverted: file names are shown in the file system's bytes.
void ConsoleWriteRaw(const char* bytes, std::size_t length);

template <std::size_t N>
void ConsoleWrite(const Cp866String<N>& text) {
  ConsoleWrite(text.text, text.length);
}

#endif  // VERNA_PLATFORM_CONSOLE_H_

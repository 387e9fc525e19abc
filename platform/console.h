// The console: the program's cp866 texts, shown as UTF-8 where the locale
// asks for it and as raw cp866 bytes otherwise (so LC_ALL=C shows exactly
// the program's bytes).
#ifndef VERNA_PLATFORM_CONSOLE_H_
#define VERNA_PLATFORM_CONSOLE_H_

#include <cstddef>
#include <string>

#include "charset/cp866.h"

// Decides once, before anything is printed, how cp866 text is shown: as
// UTF-8 when the first of LC_ALL, LC_CTYPE and LANG that is set names
// UTF-8 (on POSIX), else as the bytes themselves.
void InitConsole();

// Writes cp866 text at once, unbuffered. Safe to call from a signal handler.
void ConsoleWrite(const char* cp866, std::size_t length);

// Writes bytes unconverted: file names are shown in the file system's bytes.
void ConsoleWriteRaw(const char* bytes, std::size_t length);

// A name as the console shows it: each byte below 0x20 and 0x7F as "\xNN",
// so that no name can move the cursor, retitle the terminal or end a line;
// every other byte as it is. The file itself is always opened by its bytes.
inline std::string ShownName(const std::string& name) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      shown += c;
      continue;
    }
    shown += "\\x";
    shown += kHex[b >> 4];
    shown += kHex[b & 0xF];
  }
  return shown;
}

// Writes a name shown as ShownName gives it.
inline void ConsoleWriteName(const std::string& name) {
  const std::string shown = ShownName(name);
  ConsoleWriteRaw(shown.data(), shown.size());
}

template <std::size_t N>
void ConsoleWrite(const Cp866String<N>& text) {
  ConsoleWrite(text.text, text.length);
}

// The same on the standard error, for what must leave the standard output
// as it is: cp866 text, converted as ConsoleWrite converts it, and a name.
void ErrorWrite(const char* cp866, std::size_t length);
void ErrorWriteName(const std::string& name);

template <std::size_t N>
void ErrorWrite(const Cp866String<N>& text) {
  ErrorWrite(text.text, text.length);
}

#endif  // VERNA_PLATFORM_CONSOLE_H_

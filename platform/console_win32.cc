/*
 * Sends bytes unconverted to the standard output or error handle through one write loop; names
 * bound for the error stream are escaped first.
 */
#include "platform/console.h"

#include <windows.h>

namespace {

void WriteAll(DWORD which, const char* bytes, std::size_t length) {
  const HANDLE out = GetStdHandle(which);
  while (length > 0) {
    DWORD written = 0;
    // 150000 bytes go as 65536, 65536 and 18928 when each write is full.
    const DWORD chunk = length > 65536 ? 65536 : static_cast<DWORD>(length);
    // A failure silently drops the rest; a write of zero bytes must also stop the loop, or it
    // would never advance.
    if (!WriteFile(out, bytes, chunk, &written, nullptr) || written == 0) return;
    bytes += written;
    length -= written;
  }
}

}  // namespace

// The console's OEM code page is cp866: the program's bytes are shown as
// they are.
void InitConsole() {}

void ConsoleWrite(const char* cp866, std::size_t length) {
  WriteAll(STD_OUTPUT_HANDLE, cp866, length);
}

void ConsoleWriteRaw(const char* bytes, std::size_t length) {
  WriteAll(STD_OUTPUT_HANDLE, bytes, length);
}

void ErrorWrite(const char* cp866, std::size_t length) {
  WriteAll(STD_ERROR_HANDLE, cp866, length);
}

void ErrorWriteName(const std::string& name) {
  const std::string shown = ShownName(name);
  WriteAll(STD_ERROR_HANDLE, shown.data(), shown.size());
}

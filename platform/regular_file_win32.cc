/*
 * Opens disk files as C streams by way of a Win32 handle, whose type can be checked before
 * anything is read.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

std::FILE* OpenRegularFile(const char* path, bool create_missing) {
  const HANDLE handle =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  create_missing ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // A console, a pipe or another device is no file on a disk.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  // Ownership moves from handle to descriptor to stream, and closing the newest owner closes what
  // it wraps. Each failure below therefore closes just that one.
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "rb");
  if (file == nullptr) _close(descriptor);
  return file;
}

bool PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

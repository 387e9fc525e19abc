/*
 * Wraps the Win32 loader calls behind opaque handles; the null of a failed load may be passed on
 * to the lookup and the release, which then do nothing.
 */
#include "platform/library.h"

#include <windows.h>

LibraryHandle LoadDynamicLibrary(const char* path) {
  if (path == nullptr || path[0] == '\0') return nullptr;
  return reinterpret_cast<LibraryHandle>(LoadLibraryA(path));
}

LibraryEntry FindLibraryEntry(LibraryHandle library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<LibraryEntry>(
      GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

void ReleaseDynamicLibrary(LibraryHandle library) {
  if (library != nullptr) FreeLibrary(reinterpret_cast<HMODULE>(library));
}

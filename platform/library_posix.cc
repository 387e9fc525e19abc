#include "platform/library.h"

#include <dlfcn.h>

LibraryHandle LoadDynamicLibrary(const char* path) {
  // dlopen takes an empty name for the program itself, which is no speller.
  if (path == nullptr || path[0] == '\0') return nullptr;
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

LibraryEntry FindLibraryEntry(LibraryHandle library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<LibraryEntry>(dlsym(library, name));
}

void ReleaseDynamicLibrary(LibraryHandle library) {
  if (library != nullptr) dlclose(library);
}

#include "platform/library.h"

#include <dlfcn.h>
#include <string.h>
#include <sys/stat.h>

LibraryHandle LoadDynamicLibrary(const char* path) {
  // dlopen takes an empty name for the program itself, which is no speller.
  if (path == nullptr || path[0] == '\0') return nullptr;
  // Only a file can be a library: dlopen would wait on a FIFO for a writer,
  // and a signal would not end the wait. A bare name is left to dlopen's
  // own search.
  struct stat info;
  if (strchr(path, '/') != nullptr && (stat(path, &info) != 0 || !S_ISREG(info.st_mode))) {
    return nullptr;
  }
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

LibraryEntry FindLibraryEntry(LibraryHandle library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<LibraryEntry>(dlsym(library, name));
}

void ReleaseDynamicLibrary(LibraryHandle library) {
  if (library != nullptr) dlclose(library);
}

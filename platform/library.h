// Dynamic libraries loaded by path at run time, their entries found by name:
// how the spell engine reaches the speller module.
#ifndef VERNA_PLATFORM_LIBRARY_H_
#define VERNA_PLATFORM_LIBRARY_H_

using LibraryHandle = void*;
using LibraryEntry = void (*)();

// The loaded library, or null when `path` is null, empty or cannot be loaded.
LibraryHandle LoadDynamicLibrary(const char* path);

// The entry named `name`, or null when the library lacks it.
LibraryEntry FindLibraryEntry(LibraryHandle library, const char* name);

void ReleaseDynamicLibrary(LibraryHandle library);

#endif  // VERNA_PLATFORM_LIBRARY_H_

#include "platform/library.h"

#include <dlfcn.h>
#include <string.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#if defined(__ELF__)
#include <elf.h>
#include <link.h>
#endif

namespace {

#if defined(__ELF__)
// The parts of the file its program headers map lie within it. dlopen maps
// a library cut short (a copy that broke off) past the file's end, and its
// first touch of the missing part ends the program with SIGBUS. A file that
// is no ELF of this machine's class is left to dlopen to refuse.
bool MappedPartsLieInFile(const char* path, off_t size) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  ElfW(Ehdr) header = {};
  bool whole = std::fread(&header, sizeof header, 1, file) == 1;
  if (whole && memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
      header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)) {
    const auto file_size = static_cast<uint64_t>(size);
    whole = header.e_phentsize == sizeof(ElfW(Phdr)) && header.e_phoff <= file_size &&
            header.e_phnum <= (file_size - header.e_phoff) / sizeof(ElfW(Phdr));
    std::vector<ElfW(Phdr)> parts(whole ? header.e_phnum : 0);
    whole = whole && fseeko(file, static_cast<off_t>(header.e_phoff), SEEK_SET) == 0 &&
            std::fread(parts.data(), sizeof(ElfW(Phdr)), parts.size(), file) == parts.size();
    for (const ElfW(Phdr)& part : parts) {
      if (part.p_type != PT_LOAD && part.p_type != PT_DYNAMIC) continue;
      whole = whole && part.p_offset <= file_size && part.p_filesz <= file_size - part.p_offset;
    }
  }
  std::fclose(file);
  return whole;
}
#endif

}  // namespace

LibraryHandle LoadDynamicLibrary(const char* path) {
  // dlopen takes an empty name for the program itself, which is no speller.
  if (path == nullptr || path[0] == '\0') return nullptr;
  // A bare name is left to dlopen's own search. A path must name a file
  // (dlopen would wait on a FIFO for a writer, and a signal would not end
  // the wait) that holds all it asks to map.
  if (strchr(path, '/') != nullptr) {
    struct stat info;
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
#if defined(__ELF__)
    if (!MappedPartsLieInFile(path, info.st_size)) return nullptr;
#endif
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

// A file read by mapping it into memory: its pages come straight from the
// system's cache as they are first read, with nothing copied or cleared
// beforehand. For the speller's table of word forms, of which a book reads
// a small part.
#ifndef VERNA_PLATFORM_MAPPED_FILE_H_
#define VERNA_PLATFORM_MAPPED_FILE_H_

#include <cstddef>

struct MappedFile {
  const char* bytes = nullptr;
  std::size_t size = 0;
};

// Maps a regular, non-empty file for reading; false when it cannot be.
bool MapFile(const char* path, MappedFile* file);

// Unmaps the file (one never mapped is left as it is).
void UnmapFile(MappedFile* file);

#endif  // VERNA_PLATFORM_MAPPED_FILE_H_

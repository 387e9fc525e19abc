// The input read whole in binary, the output written as text with CR LF
// line ends.
#ifndef VERNA_PLATFORM_FILES_H_
#define VERNA_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Makes a write past the process's file size limit fail as a write instead
// of ending the process, so the output can be reported and emptied.
void InitFiles();

std::FILE* OpenInputFile(const char* path);

// Creates the output file, or empties one that exists.
std::FILE* CreateOutputFile(const char* name);

// The file's size in bytes, or -1 when it cannot be found. Leaves the
// position at the start.
int64_t FileSize(std::FILE* file);

// Writes the text with every line feed as CR LF, and flushes it. False when
// any of it could not be written (a full disk, a size limit).
bool WriteOutputText(std::FILE* file, const uint8_t* text, std::size_t length);

// True when both names exist and are the same file (a link included).
bool IsSameFile(const char* a, const char* b);

#endif  // VERNA_PLATFORM_FILES_H_

// Opening a file for reading only when it is a regular file, as its open
// handle shows: a FIFO or a device named where a file belongs would make a
// plain open or read wait for good, or never end.
#ifndef VERNA_PLATFORM_REGULAR_FILE_H_
#define VERNA_PLATFORM_REGULAR_FILE_H_

#include <cstdio>

// The file opened for reading in binary mode, or null when it cannot be
// opened or is no regular file. With `create_missing`, a missing file is
// first created empty.
std::FILE* OpenRegularFile(const char* path, bool create_missing = false);

// Whether anything (a file, a folder, a link, a device) stands at `path`.
bool PathExists(const char* path);

#endif  // VERNA_PLATFORM_REGULAR_FILE_H_

/*
 * Opens files without risk of blocking by checking the type on the descriptor itself, and tests
 * whether a path is taken.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* OpenRegularFile(const char* path, bool create_missing) {
  // Not waiting: an open of a FIFO for reading would wait for a writer.
  const int descriptor =
      open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | (create_missing ? O_CREAT : 0), 0666);
  if (descriptor < 0) return nullptr;
  struct stat status;
  const int flags = fcntl(descriptor, F_GETFL);
  std::FILE* file = nullptr;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && flags != -1 &&
      fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) {
    file = fdopen(descriptor, "rb");
  }
  // After a successful fdopen the stream owns the descriptor, so it is closed here only on
  // failure.
  if (file == nullptr) close(descriptor);
  return file;
}

bool PathExists(const char* path) {
  struct stat status;
  // lstat does not follow links, so a dangling link counts as present.
  return lstat(path, &status) == 0;
}

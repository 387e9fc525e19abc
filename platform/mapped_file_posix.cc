#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool MapFile(const char* path, MappedFile* file) {
  *file = MappedFile{};
  // Not waiting: an open of a FIFO would block until something wrote to it.
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return false;
  struct stat status;
  void* mapped = MAP_FAILED;
  // A FIFO or a device is never mapped: it has no end to map up to.
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
    mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE,
                  descriptor, 0);
  }
  close(descriptor);
  if (mapped == MAP_FAILED) return false;
  file->bytes = static_cast<const char*>(mapped);
  file->size = static_cast<size_t>(status.st_size);
  return true;
}

void UnmapFile(MappedFile* file) {
  if (file->bytes != nullptr) munmap(const_cast<char*>(file->bytes), file->size);
  *file = MappedFile{};
}

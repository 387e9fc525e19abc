#include "platform/files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

void InitFiles() { signal(SIGXFSZ, SIG_IGN); }

std::FILE* OpenInputFile(const char* path) { return std::fopen(path, "rb"); }

std::FILE* CreateOutputFile(const char* name) { return std::fopen(name, "wb"); }

int64_t FileSize(std::FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t size = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

bool WriteOutputText(std::FILE* file, const uint8_t* text, std::size_t length) {
  // The text mode of POSIX adds nothing, so the CR goes in here, a block at
  // a time.
  char block[1 << 16];
  std::size_t used = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (used + 2 > sizeof block) {
      if (std::fwrite(block, 1, used, file) != used) return false;
      used = 0;
    }
    if (text[i] == '\n') block[used++] = '\r';
    block[used++] = static_cast<char>(text[i]);
  }
  if (used > 0 && std::fwrite(block, 1, used, file) != used) return false;
  return std::fflush(file) == 0;
}

bool IsSameFile(const char* a, const char* b) {
  struct stat info_a, info_b;
  if (stat(a, &info_a) != 0 || stat(b, &info_b) != 0) return false;
  return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

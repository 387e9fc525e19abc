#include "platform/files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>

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
  // The text mode of POSIX adds nothing, so the CR goes in here: the lines
  // are gathered in large blocks, each line's bytes copied in one piece.
  static char block[1 << 18];
  std::size_t used = 0;
  const auto flush = [&]() {
    const bool written = std::fwrite(block, 1, used, file) == used;
    used = 0;
    return written;
  };
  for (std::size_t i = 0; i < length;) {
    const auto* feed = static_cast<const uint8_t*>(std::memchr(text + i, '\n', length - i));
    const std::size_t end = feed != nullptr ? static_cast<std::size_t>(feed - text) : length;
    while (i < end) {
      if (used == sizeof block && !flush()) return false;
      const std::size_t piece = std::min(end - i, sizeof block - used);
      std::memcpy(block + used, text + i, piece);
      used += piece;
      i += piece;
    }
    if (feed == nullptr) break;
    if (used + 2 > sizeof block && !flush()) return false;
    block[used++] = '\r';
    block[used++] = '\n';
    ++i;
  }
  if (used > 0 && !flush()) return false;
  return std::fflush(file) == 0;
}

bool IsSameFile(const char* a, const char* b) {
  struct stat info_a, info_b;
  if (stat(a, &info_a) != 0 || stat(b, &info_b) != 0) return false;
  return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

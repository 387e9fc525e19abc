#include "platform/user_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kProgramFolder[] = "verna";

// Each folder on the way to `path`'s file, made where missing; new folders
// are the user's alone, as the base directory rules ask.
void MakeFoldersFor(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0700);
  }
}

// Only a regular file is appended to: without waiting, as a FIFO would
// make an open for writing wait for a reader, and the open handle shows
// what was opened.
int OpenForAppending(const char* path) {
  int file;
  do {
    file = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (file < 0 && errno == EINTR);
  if (file < 0) return file;
  struct stat status;
  const int flags = fcntl(file, F_GETFL);
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || flags == -1 ||
      fcntl(file, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(file);
    errno = EINVAL;
    return -1;
  }
  return file;
}

}  // namespace

std::string UserSettingsFile(const char* name) {
  std::string folder;
  const char* config = getenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  // An empty or relative value is to be passed over.
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else if (home != nullptr && home[0] != '\0') {
    folder = std::string(home) + "/.config";
  } else {
    return "";
  }
  return folder + "/" + kProgramFolder + "/" + name;
}

bool AppendToFile(const char* path, const char* bytes, std::size_t length) {
  int file = OpenForAppending(path);
  if (file < 0 && errno == ENOENT) {
    MakeFoldersFor(path);
    file = OpenForAppending(path);
  }
  if (file < 0) return false;
  bool written = true;
  while (length > 0) {
    const ssize_t count = write(file, bytes, length);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      written = false;
      break;
    }
    bytes += count;
    length -= static_cast<std::size_t>(count);
  }
  return close(file) == 0 && written;
}

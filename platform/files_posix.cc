#include "platform/files.h"
#include "platform/file_problems.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <string>

struct OutputFile {
  int descriptor = -1;
  std::string folder;     // the name's folder with its "/", or "" for a bare name
  std::string name;
  std::string temporary;  // the new file's own name; empty while it has none
  uint64_t written = 0;      // bytes written so far
  uint64_t written_back = 0;  // bytes whose way to the disk has begun
};

namespace {

constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// A name no other file in the folder is likely to have; the exclusive
// create or link that takes it is what makes it safe.
std::string TemporaryName(const std::string& folder) {
  static uint64_t counter = 0;
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t mixed = static_cast<uint64_t>(getpid()) << 40 ^ static_cast<uint64_t>(now.tv_sec) << 30 ^
                   static_cast<uint64_t>(now.tv_nsec) ^ ++counter * 0x9E3779B97F4A7C15ull;
  mixed = (mixed ^ mixed >> 30) * 0xBF58476D1CE4E5B9ull;
  mixed = (mixed ^ mixed >> 27) * 0x94D049BB133111EBull;
  mixed ^= mixed >> 31;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%012" PRIx64,
                static_cast<uint64_t>(mixed & 0xFFFFFFFFFFFFu));
  return folder + kSaveTemporaryPrefix + digits + kSaveTemporarySuffix;
}

bool WriteAll(int descriptor, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(descriptor, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

// Every few megabytes written, their way to the disk is begun, so that
// the disk takes them while the rest is made and the flush at the end
// waits for the last few only (on a big e-book, most of the flush).
constexpr uint64_t kWriteBackStep = uint64_t{4} << 20;

bool WriteToOutput(OutputFile* output, const char* bytes, std::size_t length) {
  if (!WriteAll(output->descriptor, bytes, length)) return false;
  output->written += length;
#ifdef SYNC_FILE_RANGE_WRITE
  const uint64_t pending = output->written - output->written_back;
  if (pending >= kWriteBackStep) {
    // Only a start: a failure shows at the flush.
    sync_file_range(output->descriptor, static_cast<off_t>(output->written_back),
                    static_cast<off_t>(pending), SYNC_FILE_RANGE_WRITE);
    output->written_back = output->written;
  }
#endif
  return true;
}

// The rename itself reaches the disk only with its folder.
void SyncFolder(const std::string& folder) {
  const int descriptor =
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

bool IsReadOnlyFile(const char* name, const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0;
}

}  // namespace

FileProblem ProblemWithName(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0) return ProblemOfErrno(errno);
  if (S_ISDIR(info.st_mode)) return FileProblem::kFolder;
  return S_ISREG(info.st_mode) ? FileProblem::kNone : FileProblem::kNotOrdinary;
}

void InitFiles() { signal(SIGXFSZ, SIG_IGN); }

std::FILE* OpenInputFile(const char* path, FileProblem* problem) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) Tell(problem, ProblemOfErrno(errno));
  return file;
}

int64_t FileSize(std::FILE* file) {
  if (fseeko(file, 0, SEEK_END) != 0) return -1;
  const off_t size = ftello(file);
  if (fseeko(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

bool IsSameFile(const char* a, const char* b) {
  struct stat info_a, info_b;
  if (stat(a, &info_a) != 0 || stat(b, &info_b) != 0) return false;
  return info_a.st_dev == info_b.st_dev && info_a.st_ino == info_b.st_ino;
}

OutputFile* BeginOutputFile(const char* name, FileProblem* problem) {
  // Looked at, never followed: only the name itself is ever replaced.
  struct stat status;
  if (lstat(name, &status) == 0) {
    // A rename cannot put a file over a folder.
    if (S_ISDIR(status.st_mode)) {
      Tell(problem, FileProblem::kFolder);
      return nullptr;
    }
    if (S_ISREG(status.st_mode) && IsReadOnlyFile(name, status)) {
      Tell(problem, FileProblem::kNoAccess);
      return nullptr;
    }
  }
  auto* output = new OutputFile;
  output->name = name;
  output->folder = FolderOf(output->name);
#ifdef O_TMPFILE
  // A file without a name until it is whole: a run killed before then
  // leaves nothing behind. It is named through /proc when it is placed.
  if (access("/proc/self/fd", X_OK) == 0) {
    output->descriptor = open(output->folder.empty() ? "." : output->folder.c_str(),
                              O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  }
#endif
  // Where the file system has no such files: a new name, made exclusively.
  for (int attempt = 0; output->descriptor < 0 && attempt < kNameAttempts; ++attempt) {
    std::string temporary = TemporaryName(output->folder);
    output->descriptor =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (output->descriptor >= 0) {
      output->temporary = std::move(temporary);
    } else if (errno != EEXIST) {
      break;
    }
  }
  if (output->descriptor < 0) {
    Tell(problem, ProblemOfErrno(errno));
    delete output;
    return nullptr;
  }
  return output;
}

bool WriteOutputText(OutputFile* output, const uint8_t* text, std::size_t length,
                     FileProblem* problem) {
  // The text mode of POSIX adds nothing, so the CR goes in here: the lines
  // are gathered in large blocks, each line's bytes copied in one piece.
  static char block[1 << 18];
  std::size_t used = 0;
  const auto flush = [&]() {
    errno = 0;
    const bool written = WriteToOutput(output, block, used);
    // A write that took nothing and said nothing: the disk had no room.
    if (!written) Tell(problem, errno == 0 ? FileProblem::kNoRoom : ProblemOfErrno(errno));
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
  return used == 0 || flush();
}

bool WriteOutputBytes(OutputFile* output, const uint8_t* bytes, std::size_t length,
                      FileProblem* problem) {
  errno = 0;
  if (WriteToOutput(output, reinterpret_cast<const char*>(bytes), length)) return true;
  Tell(problem, errno == 0 ? FileProblem::kNoRoom : ProblemOfErrno(errno));
  return false;
}

bool FlushOutputFile(OutputFile* output, FileProblem* problem) {
  if (fsync(output->descriptor) == 0) return true;
  Tell(problem, ProblemOfErrno(errno));
  return false;
}

bool PlaceOutputFile(OutputFile* output, FileProblem* problem) {
  bool named = !output->temporary.empty();
  if (!named) {
    const std::string self = "/proc/self/fd/" + std::to_string(output->descriptor);
    for (int attempt = 0; !named && attempt < kNameAttempts; ++attempt) {
      std::string temporary = TemporaryName(output->folder);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        output->temporary = std::move(temporary);
        named = true;
      } else if (errno != EEXIST) {
        break;
      }
    }
  }
  const bool placed = named && rename(output->temporary.c_str(), output->name.c_str()) == 0;
  if (!placed) Tell(problem, ProblemOfErrno(errno));
  if (named && !placed) unlink(output->temporary.c_str());
  close(output->descriptor);
  if (placed) SyncFolder(output->folder);
  delete output;
  return placed;
}

void DiscardOutputFile(OutputFile* output) {
  if (!output->temporary.empty()) unlink(output->temporary.c_str());
  close(output->descriptor);
  delete output;
}

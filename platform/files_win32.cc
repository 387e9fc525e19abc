/*
 * Writes an output through a hidden temporary file in the target's folder and moves it over the
 * target once it is whole. BeginOutputFile makes the OutputFile that the write, flush and place
 * calls share, and PlaceOutputFile or DiscardOutputFile ends it and frees it, so the pointer is
 * dead after either. Win32 errors and C runtime errors are both reduced to a FileProblem and
 * handed out through Tell. The other functions open and measure inputs, examine a name, and tell
 * whether two paths lead to one file.
 */
#include "platform/files.h"
#include "platform/file_problems.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cinttypes>
#include <string>

// Once `stream` is set it owns `handle`, so one fclose ends both. The handle is kept for the calls
// that need the Win32 file itself.
struct OutputFile {
  std::FILE* stream = nullptr;  // text mode, over `handle`
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string name;
  std::string temporary;
};

namespace {

constexpr int kNameAttempts = 100;

// The separator is kept, so a file name can be appended directly: "C:\out\a.txt" gives "C:\out\",
// "C:a.txt" gives "C:", and a bare "a.txt" gives an empty string, which means the current folder.
std::string FolderOf(const std::string& name) {
  const std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? "" : name.substr(0, cut + 1);
}

// A name no other file in the folder is likely to have; the exclusive
// create that takes it is what makes it safe.
std::string TemporaryName(const std::string& folder) {
  static uint64_t counter = 0;
  LARGE_INTEGER now = {};
  QueryPerformanceCounter(&now);
  // The process id sets processes apart, and the counter sets apart two calls that fall within one
  // clock tick.
  uint64_t mixed = static_cast<uint64_t>(GetCurrentProcessId()) << 40 ^
                   static_cast<uint64_t>(now.QuadPart) ^ ++counter * 0x9E3779B97F4A7C15ull;
  mixed = (mixed ^ mixed >> 30) * 0xBF58476D1CE4E5B9ull;
  mixed = (mixed ^ mixed >> 27) * 0x94D049BB133111EBull;
  mixed ^= mixed >> 31;
  char digits[16];
  // The mask keeps 48 bits, which print as exactly 12 hex digits; with the terminator that is 13
  // of the 16 bytes.
  std::snprintf(digits, sizeof digits, "%012" PRIx64,
                static_cast<uint64_t>(mixed & 0xFFFFFFFFFFFFu));
  return folder + kSaveTemporaryPrefix + digits + kSaveTemporarySuffix;
}

// While set, the system removes the file when its handle closes, however
// the program ends.
bool SetRemovedOnClose(HANDLE handle, bool removed) {
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = removed ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

void EndStream(OutputFile* output) {
  std::fclose(output->stream);  // closes the handle too
  output->stream = nullptr;
  output->handle = INVALID_HANDLE_VALUE;
}

FileProblem ProblemOfError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return FileProblem::kNotFound;
    case ERROR_DIRECTORY:
      return FileProblem::kFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return FileProblem::kNoAccess;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileProblem::kNoRoom;
    default:
      return FileProblem::kOther;
  }
}

}  // namespace

// Judges by the attributes alone and opens nothing, so kNone does not promise that a later open
// will succeed.
FileProblem ProblemWithName(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return ProblemOfError(GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileProblem::kFolder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return FileProblem::kNotOrdinary;
  return FileProblem::kNone;
}

void InitFiles() {}

std::FILE* OpenInputFile(const char* path, FileProblem* problem) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) Tell(problem, ProblemOfErrno(errno));
  return file;
}

// Measures by seeking to the end, then leaves the stream at its start, wherever it stood before.
// The result is -1 when the stream cannot seek or tell its position.
int64_t FileSize(std::FILE* file) {
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  const int64_t size = _ftelli64(file);
  if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

namespace {

bool FileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  // Access 0 asks for metadata only, so a file that others are using can still be examined; the
  // backup flag lets a folder be opened too.
  const HANDLE file =
      CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool got = GetFileInformationByHandle(file, info) != 0;
  CloseHandle(file);
  return got;
}

}  // namespace

// Compares the volume and the file's index on it, not the spelling, so a relative path, a full
// path and a hard link to one file all match. A path that cannot be opened, such as an output not
// made yet, matches nothing.
bool IsSameFile(const char* a, const char* b) {
  BY_HANDLE_FILE_INFORMATION info_a, info_b;
  if (!FileIdentity(a, &info_a) || !FileIdentity(b, &info_b)) return false;
  return info_a.dwVolumeSerialNumber == info_b.dwVolumeSerialNumber &&
         info_a.nFileIndexHigh == info_b.nFileIndexHigh &&
         info_a.nFileIndexLow == info_b.nFileIndexLow;
}

OutputFile* BeginOutputFile(const char* name, FileProblem* problem) {
  // A folder cannot be replaced, and a read-only file is one the user
  // keeps.
  const DWORD attributes = GetFileAttributesA(name);
  // Unreadable attributes are no obstacle here: a new output has none yet, and any real trouble
  // shows when the temporary file is created.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    Tell(problem, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileProblem::kFolder
                                                               : FileProblem::kNoAccess);
    return nullptr;
  }
  auto* output = new OutputFile;
  output->name = name;
  const std::string folder = FolderOf(output->name);
  // Only a name already taken is worth another try; any other error ends the loop at once.
  for (int attempt = 0; output->handle == INVALID_HANDLE_VALUE && attempt < kNameAttempts;
       ++attempt) {
    std::string temporary = TemporaryName(folder);
    // Hidden, so that no search finds it; DELETE, to mark it for removal.
    output->handle = CreateFileA(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (output->handle != INVALID_HANDLE_VALUE) {
      output->temporary = std::move(temporary);
    } else if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
      break;
    }
  }
  if (output->handle == INVALID_HANDLE_VALUE) {
    Tell(problem, ProblemOfError(GetLastError()));
    delete output;
    return nullptr;
  }
  // Until it is whole and placed, the file goes with the program, even one
  // ended by force.
  SetRemovedOnClose(output->handle, true);
  // Text mode writes every line feed as CR LF.
  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(output->handle), _O_WRONLY | _O_TEXT);
  if (descriptor >= 0) output->stream = _fdopen(descriptor, "wt");
  // A successful _open_osfhandle passes the handle to the descriptor, so exactly one of the two is
  // closed here; closing both would close the handle twice.
  if (output->stream == nullptr) {
    if (descriptor >= 0) {
      _close(descriptor);
    } else {
      CloseHandle(output->handle);
    }
    DeleteFileA(output->temporary.c_str());
    delete output;
    Tell(problem, FileProblem::kOther);
    return nullptr;
  }
  return output;
}

bool WriteOutputText(OutputFile* output, const uint8_t* text, std::size_t length,
                     FileProblem* problem) {
  // Cleared first, so that an old error is not reported as this one; a short write that sets no
  // errno is told as kNoRoom.
  errno = 0;
  if (std::fwrite(text, 1, length, output->stream) == length) return true;
  Tell(problem, errno == 0 ? FileProblem::kNoRoom : ProblemOfErrno(errno));
  return false;
}

// Text still in the buffer must be flushed before the mode changes, or its line feeds would go out
// without their CR. The stream stays binary afterwards, so all text has to be written before the
// first call of this.
bool WriteOutputBytes(OutputFile* output, const uint8_t* bytes, std::size_t length,
                      FileProblem* problem) {
  errno = 0;
  // The stream is in text mode for the texts; these bytes go as they are.
  if (std::fflush(output->stream) == 0 && _setmode(_fileno(output->stream), _O_BINARY) != -1 &&
      std::fwrite(bytes, 1, length, output->stream) == length) {
    return true;
  }
  Tell(problem, errno == 0 ? FileProblem::kNoRoom : ProblemOfErrno(errno));
  return false;
}

// Empties two buffers in order: the stream's into the system, then the system's onto the disk.
// Call it before PlaceOutputFile, which does not look at the result of fclose and so would not
// report a late write error.
bool FlushOutputFile(OutputFile* output, FileProblem* problem) {
  errno = 0;
  if (std::fflush(output->stream) != 0) {
    Tell(problem, errno == 0 ? FileProblem::kNoRoom : ProblemOfErrno(errno));
    return false;
  }
  if (FlushFileBuffers(output->handle) != 0) return true;
  Tell(problem, ProblemOfError(GetLastError()));
  return false;
}

// The order matters: the removal mark is taken off before the close, which would otherwise delete
// the file, and the close comes before the move, because the open handle does not share deletion
// and would block it.
bool PlaceOutputFile(OutputFile* output, FileProblem* problem) {
  bool placed = SetRemovedOnClose(output->handle, false);
  if (placed) {
    // Shown under its name, as any output is.
    FILE_BASIC_INFO basic = {};
    // NORMAL clears the hidden attribute, and the times left at zero stay unchanged. A failure is
    // ignored, as it costs only the file's visibility.
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(output->handle, FileBasicInfo, &basic, sizeof basic);
  }
  EndStream(output);
  placed = placed && MoveFileExA(output->temporary.c_str(), output->name.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!placed) Tell(problem, ProblemOfError(GetLastError()));
  if (!placed) DeleteFileA(output->temporary.c_str());
  delete output;
  return placed;
}

void DiscardOutputFile(OutputFile* output) {
  EndStream(output);
  // Gone already when it was marked for removal.
  DeleteFileA(output->temporary.c_str());
  delete output;
}

// The input read whole in binary; the output made whole in a new file beside
// its name, with CR LF line ends, and only then renamed into the name's
// place, so that nothing is ever written through the name itself (a link,
// a FIFO) and a run that stops half way leaves no part of a text under it.
#ifndef VERNA_PLATFORM_FILES_H_
#define VERNA_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Why a file could not be found, opened, written or put in place: what the
// console names after the file.
enum class FileProblem {
  kNone,
  kNotFound,     // no such file or folder
  kFolder,       // a folder where a file was wanted
  kNotOrdinary,  // a device, a FIFO, a socket
  kNoAccess,     // not allowed, or a read-only file or file system
  kNoRoom,       // the disk is full, or a size limit was reached
  kTooLarge,     // more than the file's own format holds
  kOther,
};

// Why `path` names no ordinary file to read, or kNone when it names one.
FileProblem ProblemWithName(const char* path);

// Makes a write past the process's file size limit fail as a write instead
// of ending the process, so the failure can be reported.
void InitFiles();

// Null when it cannot be opened, and then `problem` says why.
std::FILE* OpenInputFile(const char* path, FileProblem* problem = nullptr);

// The file's size in bytes, or -1 when it cannot be found. Leaves the
// position at the start.
int64_t FileSize(std::FILE* file);

// True when both names exist and are the same file (a link included).
bool IsSameFile(const char* a, const char* b);

// An output being made: a new file in the folder of its name.
struct OutputFile;

// Makes the new, empty file that is to take the place of `name`. Null when
// none can be made there, or when `name` is a folder or a file this user may
// not write (an earlier output made read-only is kept); whatever else stands
// at the name (a link, a FIFO, a device) is replaced, never opened. When
// null, `problem` (if given) says why.
OutputFile* BeginOutputFile(const char* name, FileProblem* problem = nullptr);

// Writes the text with every line feed as CR LF. False when any of it could
// not be written (a full disk, a size limit). The three calls below say why
// they failed in `problem` when one is given.
bool WriteOutputText(OutputFile* output, const uint8_t* text, std::size_t length,
                     FileProblem* problem = nullptr);

// Writes the bytes as they are (an archive, an XML file): no CR added.
// False as above.
bool WriteOutputBytes(OutputFile* output, const uint8_t* bytes, std::size_t length,
                      FileProblem* problem = nullptr);

// Flushes what was written to the disk. False when that fails.
bool FlushOutputFile(OutputFile* output, FileProblem* problem = nullptr);

// Renames the new file over `name`. False when it cannot be, and then the new
// file is removed and the name left as it was. Ends `output`.
bool PlaceOutputFile(OutputFile* output, FileProblem* problem = nullptr);

// Removes the new file, leaving the name as it was. Ends `output`.
void DiscardOutputFile(OutputFile* output);

// The new file's name while it has one: the prefix, twelve hexadecimal
// digits, the suffix. A leading "." keeps it out of a mask's matches on
// POSIX, as the hidden attribute does on Windows.
constexpr char kSaveTemporaryPrefix[] = ".verna-save-";
constexpr char kSaveTemporarySuffix[] = ".tmp";

// True for such a name, one that a run ended by force may have left: never
// a book.
inline bool IsSaveTemporaryName(const char* name) {
  const std::size_t length = std::strlen(name);
  const std::size_t prefix = sizeof kSaveTemporaryPrefix - 1;
  const std::size_t suffix = sizeof kSaveTemporarySuffix - 1;
  return length == prefix + 12 + suffix && std::strncmp(name, kSaveTemporaryPrefix, prefix) == 0 &&
         std::strcmp(name + length - suffix, kSaveTemporarySuffix) == 0;
}

#endif  // VERNA_PLATFORM_FILES_H_

// What the C library's errno says of a file that could not be opened or
// written, and the way a call hands it back: shared by both systems' files,
// since the C library's reasons are the same on each (Windows' own reasons
// are read apart, in files_win32.cc).
#ifndef VERNA_PLATFORM_FILE_PROBLEMS_H_
#define VERNA_PLATFORM_FILE_PROBLEMS_H_

#include <errno.h>

#include "platform/files.h"

inline FileProblem ProblemOfErrno(int error) {
  switch (error) {
    case ENOENT:
#ifdef ENOTDIR
    case ENOTDIR:
#endif
      return FileProblem::kNotFound;
    case EISDIR:
      return FileProblem::kFolder;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileProblem::kNoAccess;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return FileProblem::kNoRoom;
    default:
      return FileProblem::kOther;
  }
}

// Says why the call before it failed, when the caller asked.
inline void Tell(FileProblem* problem, FileProblem what) {
  if (problem != nullptr) *problem = what;
}

#endif  // VERNA_PLATFORM_FILE_PROBLEMS_H_

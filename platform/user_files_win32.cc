#include "platform/user_files.h"

#include <windows.h>

#include <cstdlib>

namespace {

constexpr char kProgramFolder[] = "verna";

// Each folder on the way to `path`'s file, made where missing (a drive or
// a share at the start cannot be made, and need not be).
void MakeFoldersFor(const std::string& path) {
  for (std::size_t separator = path.find_first_of("\\/", 1); separator != std::string::npos;
       separator = path.find_first_of("\\/", separator + 1)) {
    CreateDirectoryA(path.substr(0, separator).c_str(), nullptr);
  }
}

// Append access alone: every write goes to the end of the file as one
// piece, whoever else writes there. Only a file on a disk is appended to:
// a pipe or a device could make the write wait for good.
HANDLE OpenForAppending(const char* path) {
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE && GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

std::string UserSettingsFile(const char* name) {
  const char* roaming = std::getenv("APPDATA");
  if (roaming == nullptr || roaming[0] == '\0') return "";
  return std::string(roaming) + "\\" + kProgramFolder + "\\" + name;
}

bool AppendToFile(const char* path, const char* bytes, std::size_t length) {
  HANDLE file = OpenForAppending(path);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
    MakeFoldersFor(path);
    file = OpenForAppending(path);
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = length <= MAXDWORD &&
                     WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr) &&
                     written == length;
  return CloseHandle(file) && whole;
}

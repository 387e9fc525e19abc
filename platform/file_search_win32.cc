#include "platform/file_search.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/files.h"

std::vector<FoundFile> FindFiles(const std::string& mask) {
  std::vector<FoundFile> found;
  const std::size_t cut = mask.find_last_of("\\/:");
  const std::string folder_prefix = cut == std::string::npos ? "" : mask.substr(0, cut + 1);
  WIN32_FIND_DATAA data;
  const HANDLE search = FindFirstFileA(mask.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  constexpr DWORD kNotOrdinary =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    // A save's new file is hidden; where the file system keeps no such
    // attribute, its name tells.
    if ((data.dwFileAttributes & kNotOrdinary) == 0 && !IsSaveTemporaryName(data.cFileName)) {
      found.push_back({folder_prefix + data.cFileName, data.cFileName});
    }
  } while (FindNextFileA(search, &data));
  FindClose(search);
  // The same order as on every other system, whatever the file system's.
  std::sort(found.begin(), found.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return found;
}

bool IsOptionArgument(const char* argument) { return argument[0] == '/'; }

std::string FileNameKey(const std::string& name) {
  std::string key = name;
  if (!key.empty()) CharLowerBuffA(&key[0], static_cast<DWORD>(key.size()));
  return key;
}

bool IsHelpArgument(const char* argument) {
  return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

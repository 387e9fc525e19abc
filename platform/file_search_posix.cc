#include "platform/file_search.h"

#include <dirent.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/files.h"

namespace {

bool HasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

// "*" matches any run of bytes, "?" any one byte; everything else, "["
// included, matches itself, case counted.
bool MatchesMask(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || *pattern == *name) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<FoundFile> FindFiles(const std::string& mask) {
  std::vector<FoundFile> found;
  const std::size_t slash = mask.rfind('/');
  const std::string folder_prefix =
      slash == std::string::npos ? "" : mask.substr(0, slash + 1);
  const std::string pattern =
      slash == std::string::npos ? mask : mask.substr(slash + 1);
  if (pattern.empty()) return found;

  // A save's new file, which a run ended by force may have left, is never
  // a book, named or matched.
  if (!HasWildcard(pattern)) {
    if (IsRegularFile(mask) && !IsSaveTemporaryName(pattern.c_str())) {
      found.push_back({mask, pattern});
    }
    return found;
  }

  DIR* folder = opendir(folder_prefix.empty() ? "." : folder_prefix.c_str());
  if (folder == nullptr) return found;
  const bool hidden_wanted = pattern[0] == '.';
  while (const dirent* entry = readdir(folder)) {
    const char* name = entry->d_name;
    if ((name[0] == '.' && !hidden_wanted) || IsSaveTemporaryName(name)) continue;
    if (!MatchesMask(pattern.c_str(), name)) continue;
    std::string path = folder_prefix + name;
    if (IsRegularFile(path)) found.push_back({std::move(path), name});
  }
  closedir(folder);
  std::sort(found.begin(), found.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return found;
}

std::string FileNameKey(const std::string& name) { return name; }

// An absolute path begins with "/" too: such an argument is an option only
// when it has no other "/" and names no existing file.
bool IsOptionArgument(const char* argument) {
  if (argument[0] != '/') return false;
  if (strchr(argument + 1, '/') != nullptr) return false;
  return FindFiles(argument).empty();
}

bool IsHelpArgument(const char* argument) {
  return strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0;
}

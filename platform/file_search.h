// Finding the files that a command-line argument names.
#ifndef VERNA_PLATFORM_FILE_SEARCH_H_
#define VERNA_PLATFORM_FILE_SEARCH_H_

#include <string>
#include <vector>

struct FoundFile {
  std::string path;  // what to open: the name in the mask's folder
  std::string name;  // the bare name, shown and used for the output's name
};

// The files an argument names: a plain name, or a mask whose last part holds
// "*" and "?". Ordinary files only, sorted by name, taken all at once before
// any is worked on, so outputs written meanwhile are never found again.
std::vector<FoundFile> FindFiles(const std::string& mask);

// True for a leading argument that is an option rather than a file name.
bool IsOptionArgument(const char* argument);

// True for the argument after the options that asks for the usage text
// instead of naming a file: "--help" or "-h" on POSIX, as its programs take
// them; none on Windows, where such a name is a file's.
bool IsHelpArgument(const char* argument);

#endif  // VERNA_PLATFORM_FILE_SEARCH_H_

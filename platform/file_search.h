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

// A file's name as the file system compares names: as it is on POSIX, in
// one case on Windows (book.OUT and book.out are one file there).
std::string FileNameKey(const std::string& name);

// True for a leading argument that is an option rather than a file name.
bool IsOptionArgument(const char* argument);

// True for the argument after the options that asks for the help instead
// of naming a file: "--help" or "-h", as programs take them.
bool IsHelpArgument(const char* argument);

#endif  // VERNA_PLATFORM_FILE_SEARCH_H_

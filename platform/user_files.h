// The user's own files: where the program keeps them, and adding a line to
// one while other runs may be adding to it too.
#ifndef VERNA_PLATFORM_USER_FILES_H_
#define VERNA_PLATFORM_USER_FILES_H_

#include <cstddef>
#include <string>

// The path of `name` in the program's folder of the user's settings:
// $XDG_CONFIG_HOME/verna/NAME, else $HOME/.config/verna/NAME on POSIX;
// %APPDATA%\verna\NAME on Windows. Empty when the system names no such
// folder. Nothing is created.
std::string UserSettingsFile(const char* name);

// Appends the bytes to the file at `path` in one write, which lands whole
// after whatever other processes append meanwhile; the file, and any
// folder missing on its way, is created first. False when it cannot be
// done.
bool AppendToFile(const char* path, const char* bytes, std::size_t length);

#endif  // VERNA_PLATFORM_USER_FILES_H_

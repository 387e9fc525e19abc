// The shell the user pastes a suggested command into: sh on POSIX, cmd on
// Windows. A name put in such a command is quoted, so that no byte of it
// (a blank, ";", "&", "|", a "$") is read as the shell's own.
#ifndef VERNA_PLATFORM_SHELL_H_
#define VERNA_PLATFORM_SHELL_H_

#include <string>

// `word` as one word of the platform's shell: in single quotes on POSIX
// (each ' as '\''), in double quotes on Windows, where no name holds one.
std::string ShellQuoted(const std::string& word);

#endif  // VERNA_PLATFORM_SHELL_H_

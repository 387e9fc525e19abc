// The program's run: banner, options, files and masks, each file's turn
// through the passes, and the end in order after an interruption.
#ifndef VERNA_DRIVER_DRIVER_H_
#define VERNA_DRIVER_DRIVER_H_

// Returns the exit status: 0 when every file named was found and cleaned;
// 1 without arguments; 2 when some argument named no file, or a file could
// not be read, was refused or its output not written; 128 and the signal
// after an interruption (130 for Ctrl-C, 143 for SIGTERM).
int RunVerna(int argc, char** argv);

void PrintBanner(bool with_usage);

// The handler of the interruption signals: two messages and StopRequested.
void HandleInterrupt(int signal);

#endif  // VERNA_DRIVER_DRIVER_H_

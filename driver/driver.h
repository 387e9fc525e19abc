// The program's run: banner, options, files and masks, each file's turn
// through the passes, and the end in order after an interruption.
#ifndef VERNA_DRIVER_DRIVER_H_
#define VERNA_DRIVER_DRIVER_H_

// Returns the exit status: 1 without arguments, else 0.
int RunVerna(int argc, char** argv);

void PrintBanner(bool with_usage);

// The handler of the interruption signals: two messages and StopRequested.
void HandleInterrupt(int signal);

#endif  // VERNA_DRIVER_DRIVER_H_

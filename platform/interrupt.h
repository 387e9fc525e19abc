// Interruption by the user or the system: Ctrl-C, the termination signal,
// and the console's close (SIGHUP on POSIX, the break signal on Windows).
#ifndef VERNA_PLATFORM_INTERRUPT_H_
#define VERNA_PLATFORM_INTERRUPT_H_

using InterruptHandler = void (*)(int signal);

// For each signal in turn: set it to ignore, and install `handler` unless it
// was ignored before, so that a signal the parent left ignored stays ignored.
// Safe to call from the handler itself.
void InstallInterruptHandler(InterruptHandler handler);

// True for the termination signal, as opposed to the user's interruption.
bool IsTerminationSignal(int signal);

#endif  // VERNA_PLATFORM_INTERRUPT_H_

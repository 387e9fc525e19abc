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

// Holds the handler off until ReleaseInterrupts, so that a check of the stop
// and the message that follows it are never split by the handler's own
// messages: a signal meanwhile is handled at the release.
void HoldInterrupts();
void ReleaseInterrupts();

#endif  // VERNA_PLATFORM_INTERRUPT_H_

#include "platform/interrupt.h"

#include <signal.h>
#include <windows.h>

namespace {

// Ctrl-Break, and the console's close, log-off and shut-down events, raise
// SIGBREAK.
constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGBREAK};

// The handler runs on a thread of its own beside the run: a hold is a lock
// it waits for before it is called.
SRWLOCK hold = SRWLOCK_INIT;
InterruptHandler installed = nullptr;

void HeldHandler(int signal_number) {
  AcquireSRWLockExclusive(&hold);
  ReleaseSRWLockExclusive(&hold);
  installed(signal_number);
}

}  // namespace

void InstallInterruptHandler(InterruptHandler handler) {
  installed = handler;
  for (int signal_number : kInterruptSignals) {
    if (signal(signal_number, SIG_IGN) != SIG_IGN) signal(signal_number, HeldHandler);
  }
}

bool IsTerminationSignal(int signal_number) { return signal_number == SIGTERM; }

void HoldInterrupts() { AcquireSRWLockExclusive(&hold); }

void ReleaseInterrupts() { ReleaseSRWLockExclusive(&hold); }

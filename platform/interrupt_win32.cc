#include "platform/interrupt.h"

#include <signal.h>

namespace {

// Ctrl-Break, and the console's close, log-off and shut-down events, raise
// SIGBREAK.
constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGBREAK};

}  // namespace

void InstallInterruptHandler(InterruptHandler handler) {
  for (int signal_number : kInterruptSignals) {
    if (signal(signal_number, SIG_IGN) != SIG_IGN) signal(signal_number, handler);
  }
}

bool IsTerminationSignal(int signal_number) { return signal_number == SIGTERM; }

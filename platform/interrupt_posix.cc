/*
 * Directs three signals to one handler and blocks or unblocks that same set around code they must
 * not split.
 */
#include "platform/interrupt.h"

#include <signal.h>

namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void InstallInterruptHandler(InterruptHandler handler) {
  for (int signal_number : kInterruptSignals) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous = {};
    // A signal arriving between this call and the install below is discarded instead of ending the
    // process.
    if (sigaction(signal_number, &ignore, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction install = {};
    install.sa_handler = handler;
    // With an empty mask, a different signal of the three can still interrupt the running handler.
    sigemptyset(&install.sa_mask);
    // A key awaited at a question is still read after the signal.
    install.sa_flags = SA_RESTART;
    sigaction(signal_number, &install, nullptr);
  }
}

bool IsTerminationSignal(int signal_number) { return signal_number == SIGTERM; }

namespace {

// Holds do not nest: one release undoes several. Repeats of one signal while blocked arrive as
// one.
void MaskInterrupts(int how) {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal_number : kInterruptSignals) sigaddset(&signals, signal_number);
  sigprocmask(how, &signals, nullptr);
}

}  // namespace

void HoldInterrupts() { MaskInterrupts(SIG_BLOCK); }

void ReleaseInterrupts() { MaskInterrupts(SIG_UNBLOCK); }

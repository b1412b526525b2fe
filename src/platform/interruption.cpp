#include "platform/interruption.h"

#include <signal.h>

#include <array>

namespace pd {

namespace {

constexpr std::array<int, 4> caughtSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile sig_atomic_t caught = 0;
struct sigaction previous[caughtSignals.size()];
int guards = 0;

std::size_t slotOf(int sig) {
    for (std::size_t i = 0; i < caughtSignals.size(); ++i)
        if (caughtSignals[i] == sig) return i;
    return 0;
}

extern "C" void onSignal(int sig) {
    if (caught == 0) {
        caught = sig;
        return;
    }
    // A closed pipe says the same thing again on every write: not a second ask.
    if (sig == SIGPIPE) return;
    // The second signal: what was there before this program's handler takes
    // it, once this handler returns (the signal is held until then).
    sigaction(sig, &previous[slotOf(sig)], nullptr);
    raise(sig);
}

}  // namespace

InterruptionGuard::InterruptionGuard() {
    if (guards++ > 0) return;
    installed = true;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // Calls that a signal interrupts go on: a read or write of a design
        // never fails because of it.
        action.sa_flags = SA_RESTART;
        sigaction(caughtSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN) continue;  // ignored it stays
        sigaction(caughtSignals[i], &action, nullptr);
    }
}

InterruptionGuard::~InterruptionGuard() {
    --guards;
    if (!installed) return;
    for (std::size_t i = 0; i < caughtSignals.size(); ++i) {
        if (previous[i].sa_handler == SIG_IGN) continue;
        sigaction(caughtSignals[i], &previous[i], nullptr);
    }
}

int interruptingSignal() { return caught; }

void clearInterruption() { caught = 0; }

}  // namespace pd

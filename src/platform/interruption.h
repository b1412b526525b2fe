// Runs that a signal asks to stop (SIGINT, SIGTERM, SIGHUP; SIGPIPE when
// the reader of standard output went away): the first signal is only noted,
// and the run stops at the next design, with every file whole and what it
// holds written; a second one ends the program at once, as the signal
// would have without this program's handler.
#pragma once

namespace pd {

// Catches the signals while it lives, and puts back what was there before
// (a signal the caller chose to ignore stays ignored). Guards may nest: the
// outermost one catches.
struct InterruptionGuard {
    InterruptionGuard();
    ~InterruptionGuard();
    InterruptionGuard(const InterruptionGuard&) = delete;
    InterruptionGuard& operator=(const InterruptionGuard&) = delete;
    bool installed = false;
};

// The signal that asked the run to stop; 0 while none came.
int interruptingSignal();
// Forgets the signal that came (a test runs many guarded runs).
void clearInterruption();

}  // namespace pd

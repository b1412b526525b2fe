// How a run tells that it waits for a directory another program is writing,
// and how the user ends the wait: on the prompt row (Ctrl-C), or on standard
// error (SIGINT).
#pragma once

#include <functional>
#include <ostream>

#include "platform/directory_lock.h"

namespace pd {

// The message of the wait: which directory, and that another program holds it.
std::string lockWaitMessage(const std::string& dosDirectory, const std::string& hostDirectory);
// The prompt row says it; Ctrl-C ends the wait (as a key, or as the SIGINT
// of a guarded run), and the rows are cleared when the wait is over.
LockWait screenLockWait();
// One line "postdesign: <message>" on `err` (after `beforeLine`, which
// clears a progress line); the caller's `stop` ends the wait.
LockWait streamLockWait(std::ostream& err, std::function<void()> beforeLine = {});

}  // namespace pd

// The one way this program starts another and waits for it: the printer
// command and the external editor (the main program is started in this
// program's place instead, terminal/programs.h).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace pd {

// Where the child's standard streams come from: a descriptor of this
// process, or -1 for this process's own.
struct ChildStreams {
    int input = -1;
    int output = -1;
    int error = -1;
};

// Starts the program `words[0]` (looked up along PATH) with the words as
// its arguments; the signals of `defaults` (when given) start with their
// default action in it. Returns 0 with the child's id, or the errno of why
// it could not be started (an exec that failed included).
int startChild(const std::vector<std::string>& words, const ChildStreams& streams, const sigset_t* defaults,
               pid_t& child);
// Waits for the child to end (through interrupted waits); 0 with its wait
// status, or the errno of the wait.
int waitForChild(pid_t child, int& status);

}  // namespace pd

// Standard output through this program's own buffer, so that a write that
// fails keeps its reason until the program ends and can say it: a script
// whose output went to a full disk gets status 1 and the reason, not an
// empty file and success.
#pragma once

#include <ostream>
#include <string_view>

namespace pd {

// std::cout writes through the buffer from now on (file descriptor 1).
void takeStandardOutput();
// The reason of the first write of standard output that failed (an errno
// value), 0 while none did.
int standardOutputError();
// Flushes and closes standard output and returns the program's status: as
// given while every write got out; 1 with "<program>: standard output:
// <reason>" on `err` when one failed; 128 + SIGPIPE, quietly, when the
// reader went away (a closed pipe, with SIGPIPE ignored).
int finishStandardOutput(std::string_view program, int status, std::ostream& err);

}  // namespace pd

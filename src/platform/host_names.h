// Host names that the DOS file layer keeps out of its listings: the
// temporary files of the atomic write, and names that no DOS name can say.
#pragma once

#include <string>
#include <string_view>

namespace pd {

// The temporary file that holds the new text of `name` while it is written:
// ".NAME.PID.tmp~", or ".NAME.PID-N.tmp~" for the N-th try when that name is
// taken. PID is the writing process, so that a later run can tell a file
// left by a killed run from one that is being written.
std::string temporaryNameOf(std::string_view name, long pid, unsigned attempt);
// The name has the form of such a temporary file.
bool isTemporaryName(std::string_view name);
// The process that wrote the temporary file; 0 when the name is not one.
long temporaryOwner(std::string_view name);

// Removes, once per directory in a run (before this run writes there), the
// temporary files of the atomic write whose process no longer runs, and
// those that carry this process's number but are older than this run.
// Failures are ignored: a file that cannot be removed is only left as it was.
void removeStaleTemporaries(const std::string& hostDirectory);

// A host name that a DOS name can say: no control character, no "\".
bool isDosName(std::string_view name);
// The name with its control characters written as escapes ("\n", "\x01"),
// for a message of one line.
std::string printableName(std::string_view name);
// The message that names a host file left out of a listing.
std::string skippedNameMessage(std::string_view hostPath);

}  // namespace pd

// Host names that the DOS file layer keeps out of its listings: the
// temporary files of the atomic write, and names that no DOS name can say.
#pragma once

#include <string>
#include <string_view>

namespace pd {

// The temporary file that holds the new text of `name` while it is written:
// ".NAME.postdesign-XXXXXXXXXXXXXXXX.tmp~", sixteen hexadecimal digits drawn
// at random for each file. The mark "postdesign-" and the digits tell this
// program's temporary files from any other program's (".thesis.tex.123.tmp~"
// is never taken for one).
std::string temporaryNameOf(std::string_view name);
// The name has the form of such a temporary file.
bool isTemporaryName(std::string_view name);
// Creates a new temporary file for `name` in the directory (a descriptor of
// it) with the mode, and locks it (flock): the lock, held as long as the
// returned descriptor or a duplicate of it is open, tells every other run
// that the file is being written. Returns the descriptor, or -1 with errno.
int createTemporaryFile(int directory, std::string_view name, unsigned mode, std::string& tempName);

// Removes, once per directory in a run (before this run writes there), the
// temporary files of the atomic write that a killed run left: those whose
// lock can be taken, never by a process number (another process-id
// namespace sharing the directory has numbers of its own). Failures are
// ignored: a file that cannot be removed is only left as it was.
void removeStaleTemporaries(const std::string& hostDirectory);

// A host name that a DOS name can say: no control character, no "\".
bool isDosName(std::string_view name);
// The name with its control characters written as escapes ("\n", "\x01"),
// for a message of one line.
std::string printableName(std::string_view name);
// The message that names a host file left out of a listing.
std::string skippedNameMessage(std::string_view hostPath);

}  // namespace pd

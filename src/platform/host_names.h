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

// The intent record of a commit (platform/commit.h): ".postdesign.PID-N.commit~"
// for the N-th commit of process PID.
std::string commitRecordNameOf(long pid, unsigned long long commit);
// The process that wrote the record; 0 when the name is not one.
long commitRecordOwner(std::string_view name);
// A name the listings leave out: a temporary file or an intent record.
inline bool isHiddenName(std::string_view name) { return isTemporaryName(name) || commitRecordOwner(name) > 0; }

// A host name that a DOS name can say: no control character, no "\".
bool isDosName(std::string_view name);
// The name with its control characters written as escapes ("\n", "\x01"),
// for a message of one line.
std::string printableName(std::string_view name);
// The message that names a host file left out of a listing.
std::string skippedNameMessage(std::string_view hostPath);

}  // namespace pd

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
// is never taken for one). Its writer is told by the lock it holds on the
// file (HostFiles::lock), never by a process number: a process-id namespace
// that shares the directory has numbers of its own.
std::string temporaryNameOf(std::string_view name);
// The name has the form of such a temporary file.
bool isTemporaryName(std::string_view name);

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
// A host file that a listing left out, and why.
struct SkippedName {
    std::string hostPath;
    std::string reason;
    bool operator==(const SkippedName&) const = default;
};
// The reason of a name that no DOS name can say.
std::string notADosNameReason();
// The reason of a name that only its case tells from the one that is taken.
std::string caseOnlyReason(std::string_view takenHostPath);
// The message that names a host file left out of a listing: "skipped PATH: REASON".
std::string skippedNameMessage(const SkippedName& skipped);

}  // namespace pd

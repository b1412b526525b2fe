// Putting files in place as one unit, across any failure, kill or power
// loss. The new texts wait in temporary files and appended texts in memory;
// the commit syncs the temporary files, writes and syncs an intent record
// (which temporary file becomes which file, which text goes at which offset
// of which appended file), makes the appends, renames the temporary files,
// syncs the directories and removes the record. A run that finds a record
// of a run that no longer runs finishes that commit before it does anything
// else in the directory.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pd {

struct CommitEntry {
    // A new text: its temporary file, held open by `handle` until the
    // commit syncs and closes it (-1 once closed). Empty for an append.
    std::string temporary;
    int handle = -1;
    std::string target;  // the host path of the file
    std::string appended;  // an append: the text added at the file's end
    // Set by the commit: the new text is in place (no temporary file left).
    bool placed = false;
};

// A commit that did not happen: the entry whose step failed and the
// system's error. Every file is as it was (temporary files are left to the
// caller to remove), except when `pending`: the record was on disk, the
// commit could not be finished and the next run in the directory finishes it.
struct CommitFailure {
    std::size_t entry = 0;
    int error = 0;
    bool pending = false;
    std::string hostPath;  // what failed, when it is no entry's file (the record, a directory)
};

// How the new texts of a commit go to disk before anything is put in
// place: each file's data synced (from a few threads where the backend
// allows), or, for texts that all lie in one directory that only this run
// writes, the whole file system's data synced once (fewer, larger writes;
// it also waits for what other programs wrote there).
enum class CommitSync : unsigned char { EachFile, WholeFileSystem };

// Puts the entries in place as one unit; throws CommitFailure.
void commitEntries(std::vector<CommitEntry>& entries, CommitSync how = CommitSync::EachFile);

// Before this run reads or writes in the directory (once per directory in
// a run): finishes the commits that ended runs left there, then removes the
// temporary files whose run ended. Failures are ignored: what cannot be
// mended is left as it was.
void prepareDirectory(const std::string& hostDirectory);

// How many intent records this run recovered (a commit finished, or one
// cut short before it began dropped), and how many syncs it asked for:
// figures for tests and benchmarks.
std::size_t recoveredCommits();
std::size_t commitSyncs();

}  // namespace pd

// Files written as one unit: every file of the group gets its whole text
// first, and only when all of them are complete are they committed together
// (platform/commit.h). A group dropped before commitGroup (a later file
// failed) leaves every old file as it was: the new texts are removed and
// appended texts never reach their files.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/dosfs.h"

namespace pd {

struct WriteGroup {
    std::vector<DosFile> files;  // staged, in the order they were closed
    // What a writer keeps in memory about its files (the lines of an index
    // file a batch holds), done only once the files are in place.
    std::vector<std::function<void()>> afterCommit;
    // What a writer changed in memory ahead of the commit, undone (latest
    // first) when the group, or the part of it after a mark, is dropped.
    std::vector<std::function<void()>> onDrop;
    // How the group's new texts go to disk (a run that alone writes its
    // directory may sync the whole file system once).
    CommitSync sync = CommitSync::EachFile;
};

// A point in a group, to drop what came after it (one design of a batch).
struct GroupMark {
    std::size_t files = 0;
    std::size_t afterCommit = 0;
    std::size_t onDrop = 0;
};
GroupMark markGroup(const WriteGroup& group);
// The files staged after the mark are removed and the changes in memory
// after it undone.
void dropToMark(WriteGroup& group, GroupMark mark);

// Runs `action` once the group is committed, or at once without a group.
void whenCommitted(WriteGroup* group, std::function<void()> action);
// Runs `undo` if the group is dropped (nothing without a group).
void whenDropped(WriteGroup* group, std::function<void()> undo);

// Closes a file opened for writing or appending: alone when there is no
// group (closeFile), otherwise staged and kept by the group.
void closeFile(DosFile& file, WriteGroup* group);

// Commits every staged file as one unit. The group is empty afterwards;
// after a failure (raised) its changes in memory are undone.
void commitGroup(WriteGroup& group);

}  // namespace pd

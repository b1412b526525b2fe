// Files written as one unit: every file of the group gets its whole text on
// disk first, and only when all of them are complete are they put in place.
// A group dropped before commitGroup (a later file failed) leaves every old
// file as it was: the new texts are removed and appended texts cut off.
#pragma once

#include <functional>
#include <vector>

#include "platform/dosfs.h"

namespace pd {

struct WriteGroup {
    std::vector<DosFile> files;  // staged, in the order they were closed
    // What a writer keeps in memory about its files (the lines of an index
    // file a batch holds), done only once the files are in place.
    std::vector<std::function<void()>> afterCommit;
};

// Runs `action` once the group is committed, or at once without a group.
void whenCommitted(WriteGroup* group, std::function<void()> action);

// Closes a file opened for writing or appending: alone when there is no
// group (closeFile), otherwise staged and kept by the group.
void closeFile(DosFile& file, WriteGroup* group);

// Puts every staged file in place, in order. The group is empty afterwards.
void commitGroup(WriteGroup& group);

}  // namespace pd

// Files written as one unit: every file of the group gets its whole text on
// disk first, and only when all of them are complete are they put in place.
// A group dropped before commitGroup (a later file failed) leaves every old
// file as it was: the new texts are removed and appended texts cut off.
#pragma once

#include <vector>

#include "platform/dosfs.h"

namespace pd {

struct WriteGroup {
    std::vector<DosFile> files;  // staged, in the order they were closed
};

// Closes a file opened for writing or appending: alone when there is no
// group (closeFile), otherwise staged and kept by the group.
void closeFile(DosFile& file, WriteGroup* group);

// Puts every staged file in place, in order. The group is empty afterwards.
void commitGroup(WriteGroup& group);

}  // namespace pd

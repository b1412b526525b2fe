// What a batch run holds in memory for its whole run instead of reading it
// again for every design: the description files and the lines of the index
// files; and the group of files that its designs wait in until the run
// commits them together.
#pragma once

#include "platform/write_group.h"
#include "profile/quickhelp.h"
#include "files/description_table.h"

namespace pd {

struct HeldFiles {
    DescriptionTables descriptions;
    IndexLines index;
    WriteGroup group;
};

}  // namespace pd

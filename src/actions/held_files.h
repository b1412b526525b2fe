// What a batch run holds in memory for its whole run instead of reading it
// again for every design: the description files and the lines of the index
// files.
#pragma once

#include "profile/quickhelp.h"
#include "files/description_table.h"

namespace pd {

struct HeldFiles {
    DescriptionTables descriptions;
    IndexLines index;
};

}  // namespace pd

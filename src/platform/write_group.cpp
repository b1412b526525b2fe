#include "platform/write_group.h"

#include <utility>

namespace pd {

void closeFile(DosFile& file, WriteGroup* group) {
    if (!group) {
        closeFile(file);
        return;
    }
    stageFile(file);
    group->files.push_back(std::move(file));
}

void commitGroup(WriteGroup& group) {
    std::vector<DosFile> files = std::move(group.files);
    group.files.clear();
    // A rename that fails leaves the files after it unplaced; their new
    // texts are removed when `files` goes.
    for (DosFile& file : files) placeFile(file);
}

}  // namespace pd

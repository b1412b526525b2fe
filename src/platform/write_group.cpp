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

void whenCommitted(WriteGroup* group, std::function<void()> action) {
    if (group)
        group->afterCommit.push_back(std::move(action));
    else
        action();
}

void commitGroup(WriteGroup& group) {
    std::vector<DosFile> files = std::move(group.files);
    std::vector<std::function<void()>> actions = std::move(group.afterCommit);
    group.files.clear();
    group.afterCommit.clear();
    // A rename that fails leaves the files after it unplaced; their new
    // texts are removed when `files` goes.
    for (DosFile& file : files) placeFile(file);
    for (const auto& action : actions) action();
}

}  // namespace pd

/*
 * Collects staged files together with two lists of callbacks, one for success and one for undoing.
 * Writers add to all three while they work; commitGroup then settles the whole group, while
 * dropToMark cuts it back to sizes noted earlier by markGroup. A null group means immediate work.
 */
#include "platform/write_group.h"

#include <utility>

namespace pd {

void closeFile(DosFile& file, WriteGroup* group) {
    if (!group) {
        closeFile(file);
        return;
    }
    // Staging comes first, so a file that fails here never joins the group.
    stageFile(file);
    group->files.push_back(std::move(file));
}

void whenCommitted(WriteGroup* group, std::function<void()> action) {
    if (group)
        group->afterCommit.push_back(std::move(action));
    else
        action();
}

void whenDropped(WriteGroup* group, std::function<void()> undo) {
    if (group) group->onDrop.push_back(std::move(undo));
}

GroupMark markGroup(const WriteGroup& group) {
    return {group.files.size(), group.afterCommit.size(), group.onDrop.size()};
}

void dropToMark(WriteGroup& group, GroupMark mark) {
    // Destroying a staged file removes its new text.
    while (group.files.size() > mark.files) group.files.pop_back();
    // The minimum keeps a short list from being padded with empty functions.
    group.afterCommit.resize(std::min(group.afterCommit.size(), mark.afterCommit));
    while (group.onDrop.size() > mark.onDrop) {
        // Taken off the list before it runs, so no undo can run twice.
        std::function<void()> undo = std::move(group.onDrop.back());
        group.onDrop.pop_back();
        undo();
    }
}

void commitGroup(WriteGroup& group) {
    std::vector<DosFile> files = std::move(group.files);
    std::vector<std::function<void()>> actions = std::move(group.afterCommit);
    std::vector<std::function<void()>> undos = std::move(group.onDrop);
    // The group is emptied before the commit, so it is empty on failure too.
    group.files.clear();
    group.afterCommit.clear();
    group.onDrop.clear();
    try {
        // A commit that fails leaves every file as it was; the new texts are
        // removed when `files` goes.
        commitFiles(files, group.sync);
    } catch (...) {
        for (auto undo = undos.rbegin(); undo != undos.rend(); ++undo) (*undo)();
        throw;
    }
    for (const auto& action : actions) action();
}

}  // namespace pd

// The description files of a batch run, held in memory: each directory's
// DESCRIPT.ION is read once, its lines updated as the designs are saved (by
// the same rules as a single save), and written whole into each group of
// designs that the run commits, so that the lines are in place exactly
// when the designs they describe are.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/dosfs.h"

namespace pd {

struct WriteGroup;

// The lines of one description file, with the last line of each described
// name (upper case, up to the line's first blank).
struct DescriptionTable {
    std::vector<std::string> lines;
    std::unordered_map<std::string, std::size_t> lastLineOf;
    bool changed = false;
    // The file as this run last read or wrote it (none: there was none).
    std::optional<FileStamp> stamp;
    // This run's own descriptions (file name, description), in order: what
    // is applied again to the lines another program left meanwhile.
    std::vector<std::pair<std::string, std::string>> own;
};

struct DescriptionTables {
    // As writeFileDescription, into the held table of the directory; with a
    // group, the line is taken back when the group is dropped.
    void write(std::string& directory, std::string& fileName, std::string_view description,
               WriteGroup* group = nullptr);
    // Every changed table written into the group, to be committed with it.
    // A file that another program changed since this run read or wrote it
    // is read again and only this run's own lines are applied to it, so that
    // every other line stays as that program left it.
    void stage(WriteGroup& group);

    std::map<std::string, DescriptionTable> tables;
};

}  // namespace pd

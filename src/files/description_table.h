// The description files of a batch run, held in memory: each directory's
// DESCRIPT.ION is read once, its lines updated as the designs are saved (by
// the same rules as a single save), and written whole into each group of
// designs that the run commits, so that the lines are in place exactly
// when the designs they describe are.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pd {

struct WriteGroup;

// The lines of one description file, with the last line of each described
// name (upper case, up to the line's first blank).
struct DescriptionTable {
    std::vector<std::string> lines;
    std::unordered_map<std::string, std::size_t> lastLineOf;
    bool changed = false;
};

struct DescriptionTables {
    // As writeFileDescription, into the held table of the directory; with a
    // group, the line is taken back when the group is dropped.
    void write(std::string& directory, std::string& fileName, std::string_view description,
               WriteGroup* group = nullptr);
    // Every changed table written into the group, to be committed with it.
    void stage(WriteGroup& group);

    std::map<std::string, DescriptionTable> tables;
};

}  // namespace pd

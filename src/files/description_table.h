// The description files of a batch run, held in memory: each directory's
// DESCRIPT.ION is read once, its lines updated as the designs are saved (by
// the same rules as a single save), and written whole when the directory is
// done, and at most once a second on the way, so that a run that is stopped
// loses no more than a second of description lines.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pd {

// The lines of one description file, with the last line of each described
// name (upper case, up to the line's first blank).
struct DescriptionTable {
    std::vector<std::string> lines;
    std::unordered_map<std::string, std::size_t> lastLineOf;
    bool changed = false;
    // A write that failed is not tried again until the directory is done.
    bool failed = false;
    double writtenAt = 0;
};

struct DescriptionTables {
    // `clock` gives seconds (tests pass their own); the default is a steady clock.
    explicit DescriptionTables(std::function<double()> clock = {});
    // As writeFileDescription, into the held table of the directory.
    void write(std::string& directory, std::string& fileName, std::string_view description);
    // Writes each changed table whose last write is a second old or more.
    void writeDue();
    // Writes every changed table and forgets them all; raises the first
    // failure after every table has been tried.
    void finish();

    std::function<double()> now;
    std::map<std::string, DescriptionTable> tables;
};

}  // namespace pd

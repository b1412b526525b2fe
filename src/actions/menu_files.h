// The companion files of the design that the menu and its actions share.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "design/state.h"

namespace pd {

// Texts the menu keeps while it runs.
struct MenuFiles {
    std::string notesFileName;
    std::string profileFileName;
    std::string chosenFileName;
    // Notes typed and not written (the save failed, or the user would not
    // write over a file that changed meanwhile). They belong to one notes
    // file as it was when they were typed, and are kept apart from the line
    // buffer, which other screens use too.
    struct KeptNotes {
        std::string fileName;
        std::vector<std::string> lines;
        // The file as the editor read it: its lines and the reader's status.
        std::vector<std::string> fileLines;
        std::string fileStatus;
    };
    // By notes file name.
    std::map<std::string, KeptNotes> keptNotes;
};

// The notes and profile names follow the design file: its last three
// characters replaced by "VHN" and "VHP"; both empty without a design file.
void deriveMenuFiles(const DesignState& s, MenuFiles& files);

}  // namespace pd

// The companion files of the design that the menu and its actions share.
#pragma once

#include <string>

#include "design/state.h"

namespace pd {

// Texts the menu keeps while it runs.
struct MenuFiles {
    std::string notesFileName;
    std::string profileFileName;
    std::string chosenFileName;
    // The notes file whose edited text could not be saved: the next edit of
    // it starts from the text kept in the line buffer, not from the file.
    std::string unsavedNotesFileName;
};

// The notes and profile names follow the design file: its last three
// characters replaced by "VHN" and "VHP"; both empty without a design file.
void deriveMenuFiles(const DesignState& s, MenuFiles& files);

}  // namespace pd

// The post-design menu: the program's main loop.
#pragma once

#include <string>

#include "design/state.h"

namespace pd {

// Texts the menu keeps while it runs.
struct MenuFiles {
    std::string notesFileName;
    std::string profileFileName;
    std::string chosenFileName;
};

// The notes and profile names follow the design file: its last three
// characters replaced by "VHN" and "VHP"; both empty without a design file.
void deriveMenuFiles(const DesignState& s, MenuFiles& files);
// Clears the screen and draws the heading and the menu (rows 5 to 22).
void drawMenu(DesignState& s, const MenuFiles& files);
// Runs the menu until RETURN, which returns; Q ends the program (ProgramEnd).
void runPostDesignMenu(DesignState& s);

}  // namespace pd

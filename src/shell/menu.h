// The post-design menu: the program's main loop.
#pragma once

#include <string>

#include "actions/menu_files.h"
#include "design/state.h"

namespace pd {

// Clears the screen and draws the heading and the menu (rows 5 to 22).
void drawMenu(DesignState& s, const MenuFiles& files);
// Runs the menu until RETURN, which returns; Q ends the program (ProgramEnd).
void runPostDesignMenu(DesignState& s);

}  // namespace pd

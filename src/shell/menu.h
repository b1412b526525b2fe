// The post-design menu: the program's main loop.
#pragma once

#include <functional>
#include <string>

#include "actions/menu_files.h"
#include "design/state.h"

namespace pd {

// Clears the screen and draws the heading and the menu (rows 5 to 22).
void drawMenu(DesignState& s, const MenuFiles& files);
// Hands the state back to the main program's side (the hand-over file);
// raises an exception when it cannot.
using HandBack = std::function<void(const DesignState&)>;

// Runs the menu until RETURN, which returns; Q ends the program (ProgramEnd).
// RETURN first hands the state back: when that fails, the failure is told
// on the prompt row and the menu comes back with the design as it was.
void runPostDesignMenu(DesignState& s, const HandBack& handBack = {});

}  // namespace pd

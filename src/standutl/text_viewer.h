// The text file viewer: pages through a text file, finds a text, prints it.
#pragma once

#include <string_view>

#include "design/state.h"

namespace pd {

// Shows the file (up to 1000 lines) until Esc; Q ends the program. Returns at
// once, showing nothing, when the name is "" or no such file exists.
void viewTextFile(DesignState& s, std::string_view fileName);

}  // namespace pd

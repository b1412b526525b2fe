// The text file viewer: pages through a text file, finds a text, prints it.
#pragma once

#include <string_view>

#include "console/console_values.h"

namespace pd {

// Shows the file (up to 1000 lines) until Esc; Q ends the program. Returns at
// once, showing nothing, when the name is "" or no such file exists.
void viewTextFile(ConsoleValues& s, std::string_view fileName);

}  // namespace pd

// The console library's shared values: what a chooser, selector or editor
// leaves for its caller (the option number, the result text), the standard
// directory of the file selector, the line buffer of the editors and the
// display settings. They travel in the hand-over block ahead of the design.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pd {

struct ConsoleValues {
    float optionNumber = 0;
    std::string resultText;
    std::string standardDirectory;
    std::vector<std::string> lineBuffer;
    std::string displayMode;
    float listForeground = 0;
    float listBackground = 0;
    // 1 when the design in memory differs from its file (the menu shows
    // "(Changed)"): Q then asks before the design is thrown away.
    int16_t designChanged = 0;
};

}  // namespace pd

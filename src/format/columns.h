// Column rules of an output line: print zones of 14 columns starting at
// columns 1, 15, 29, 43, 57, 71 and so on.
#pragma once

namespace pd {

constexpr int printZoneWidth = 14;

// The start of the print zone after the one that holds `column`.
constexpr int nextZoneStart(int column) {
    return ((column - 1) / printZoneWidth + 1) * printZoneWidth + 1;
}

}  // namespace pd

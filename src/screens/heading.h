// The heading on rows 1 to 4 that almost every screen draws after clearing.
#pragma once

#include "design/state.h"

namespace pd {

// Draws the heading; clears `designValid` when a used figure exceeds its
// available figure. Leaves the cursor at the start of row 5 and colour 7.
void drawHeading(DesignState& s);

}  // namespace pd

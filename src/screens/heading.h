// The heading on rows 1 to 4 that almost every screen draws after clearing.
#pragma once

#include <vector>

#include "calc/limits.h"
#include "design/state.h"

namespace pd {

// Draws the heading of the design; the used figures of the broken limits
// (checkLimits, which the caller runs first) in red. Leaves the cursor at the
// start of row 5 and colour 7.
void drawHeading(const DesignState& s, const std::vector<BrokenLimit>& broken);

}  // namespace pd

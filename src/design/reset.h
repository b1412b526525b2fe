// Reset of the design state to the blank design.
#pragma once

#include "design/state.h"

namespace pd {

// Prints "  Resetting arrays" and clears the design to the blank design.
void resetDesign(DesignState& s);

// Clears what a calculation leaves in the state beyond the design's own
// values: the totals that the next calculation would take as the previous
// ones, the control figures and the crew sums. A design read from its file
// starts from this, so that nothing of the design before it enters its
// figures.
void clearCarriedFigures(DesignState& s);

}  // namespace pd

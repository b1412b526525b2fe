// Reset of the design state to the blank design.
#pragma once

#include "design/state.h"

namespace pd {

// Prints "  Resetting arrays" and clears the design to the blank design.
void resetDesign(DesignState& s);

}  // namespace pd
